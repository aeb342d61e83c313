// The FTP dialog: the server, user and password, a tree of the server's folders from
// which the remote folder is picked, and Send. File mode (one local file, no stored
// settings) stores the settings and puts the file; settings mode only stores them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"
#include "platform/net.h"

// The remote folders and files, shown in the dialog's list control 1001 as an indented
// tree: a double click on a folder expands or collapses it, a click selects it.
class CFtpFolderTree {
public:
    struct Item {
        std::string text;
        int image = 0;  // 0 not connected, 1 folder, 2 file
        int parent = -1;
        std::vector<int> children;
        bool expanded = false;
        bool bold = false;
    };
    static constexpr const char* kNotConnected = "An FTP connection has not been established.";

    void Attach(platform::Window* list) { m_list = list; }
    void ShowFolders(platform::FtpSession* connection, const std::string& startPath);
    // Lists the item's folder (also when it is being collapsed) and toggles it.
    void OnItemExpanding(int item);
    void Expand(int item);
    void Collapse(int item);
    // Shows the items in the list control again.
    void Refresh();
    std::string FullPath(int item) const;
    int Root() const { return m_items.empty() ? -1 : 0; }
    const std::vector<Item>& Items() const { return m_items; }
    int Selected() const { return m_selected; }
    void Select(int item);
    bool LinesAtRoot() const { return m_linesAtRoot; }
    // The item of a row of the list control, -1 when none.
    int ItemOfRow(int row) const;
    platform::FtpSession* Connection() const { return m_connection; }

private:
    int Add(int parent, const std::string& text, int image);
    void DeleteChildren(int item);

    platform::Window* m_list = nullptr;
    platform::FtpSession* m_connection = nullptr;
    std::vector<Item> m_items;
    std::vector<int> m_rows;
    int m_selected = -1;
    bool m_linesAtRoot = false;
};

class CFtpFolderDlg : public CLumDialog {
public:
    // Settings mode: no file, a parent window.
    explicit CFtpFolderDlg(platform::Window* parent);
    // File mode: a file, no parent window.
    explicit CFtpFolderDlg(const std::string& file);
    ~CFtpFolderDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override;
    void OnConnect();
    void OnSend();
    void ReadSettings();
    void ShowSettings();
    // Puts a local file over the dialog's connection into its remote folder.
    int SendSourceFile(const std::string& file);

    CFtpFolderTree& Tree() { return m_tree; }
    bool SettingsOnly() const { return m_settingsOnly; }
    const std::string& Address() const { return m_address; }
    const std::string& Folder() const { return m_folder; }
    platform::FtpSession* Connection() const { return m_connection.get(); }

private:
    CFtpFolderTree m_tree;
    std::string m_password, m_user, m_folder;
    std::unique_ptr<platform::FtpSession> m_connection;
    bool m_settingsOnly = false;
    std::string m_sourceFile;
    std::string m_address;
};
