#pragma once
// The template registry: every shape a template tool bar offers, each under a command id
// from 32000 on. Thirteen basic shapes built in code come first ("Basic Shapes"), then
// the entries of every library (.tpl) of the template folder, one group per file named
// after it. The pieces belong to the registry: they are in no piece array, on no board
// and not marked as the design's template piece.

#include <map>
#include <memory>
#include <string>
#include <vector>

class Celement;

constexpr int FirstTemplateId = 32000;

// One tool bar's worth of templates: its name and how many it holds. The ids of a group
// follow on from those of the groups before it.
struct CTemplateGroup {
    std::string name;
    int count = 0;
};

class CTemplateRegistry {
public:
    CTemplateRegistry();
    ~CTemplateRegistry();
    CTemplateRegistry(const CTemplateRegistry&) = delete;
    CTemplateRegistry& operator=(const CTemplateRegistry&) = delete;

    // The basic shapes, then every library of the folder (an empty folder name: the basic
    // shapes alone). A library that cannot be opened is reported (string 28689) and
    // skipped; one whose reading fails keeps the pieces read before. False only when the
    // folder is empty and the basic shapes could not be built.
    bool LoadTemplates(const std::string& folder);
    // The thirteen basic shapes as the group "Basic Shapes".
    bool BuildBasicShapes();
    // The template of a command id; null when there is none.
    Celement* Lookup(int id) const;
    // Registers a piece (owned from now on) under the next id; a piece not from a library
    // gets its base line rebuilt from its extent.
    void AddTemplate(Celement* piece, bool fromLibrary);
    // Registers a copy of a piece read from a library.
    void AddTemplateCopy(const Celement* piece);

    int GetSize() const { return static_cast<int>(m_pieces.size()); }
    Celement* GetAt(int index) const;
    const std::vector<CTemplateGroup>& Groups() const { return m_groups; }

private:
    // Ends the group that the pieces since the last one make.
    void CloseGroup(const std::string& name);
    // Registers a new piece through the points (grade points, curves when asked); false
    // when no piece could be made.
    bool AddShape(const char* name, const std::vector<std::pair<double, double>>& points, bool curves);

    std::vector<std::unique_ptr<Celement>> m_pieces;
    std::map<int, Celement*> m_ids;
    int m_nextId = FirstTemplateId;
    int m_groupCount = 0;
    std::vector<CTemplateGroup> m_groups;
};
