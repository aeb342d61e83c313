#pragma once
// A stand-in for the drape control that records each call the program makes and its
// argument ("LocateCloth(doc)", "LocateCloth(null)", "ExportVRML(/tmp/x.wrl)"). Installed
// as the drape factory before the start-up; the test reads the calls after its steps.
// GetPrev answers as the test says: a cancelled file dialog (0), or a chosen name whose
// picture it fills at the picture's size (1). ExportVRML writes a small file unless told not to.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/GenString.h"
#include "datrix/ImageFile.h"
#include "tailora/drape/DrapeControl.h"

namespace tailoratest {

struct DrapeRecord {
    std::vector<std::string> calls;
    std::vector<CAllData*> documents;  // the document of each call (null where none)
    // GetPrev's answer: empty is a cancel, else the name chosen.
    std::string prevName;
    bool exportWrites = true;
    bool canDrape = true;
    std::string cannotDrapeWhy = "no OpenGL context";
    // The calls from the n-th on, one a line.
    std::string From(size_t n) const
    {
        std::string s;
        for (size_t i = n; i < calls.size(); ++i)
            s += calls[i] + "\n";
        return s;
    }
};

class RecordingDrape : public tailora::CDrapeControl {
public:
    RecordingDrape(std::shared_ptr<DrapeRecord> record, platform::Window* bar, const platform::Rect& r,
                   int id)
        : m_record(std::move(record))
    {
        m_window.CreateWindowFrom(platform::DialogTemplate{"Recording drape", r, {}, false}, bar);
        (void)id;
    }
    platform::Window& ControlWindow() override { return m_window; }
    bool CanDrape(std::string& why) override
    {
        if (!m_record->canDrape)
            why = m_record->cannotDrapeWhy;
        return m_record->canDrape;
    }

    int LoadAndSimulate(CAllData* d) override { return Call(tailora::DrapeOperation::LoadAndSimulate, d); }
    void Refresh() override { Call(tailora::DrapeOperation::Refresh); }
    int Reset() override { return Call(tailora::DrapeOperation::Reset); }
    int DrawSprings() override { return Call(tailora::DrapeOperation::DrawSprings); }
    int ZoomAll() override { return Call(tailora::DrapeOperation::ZoomAll); }
    int WireFrame() override { return Call(tailora::DrapeOperation::WireFrame); }
    int Smooth() override { return Call(tailora::DrapeOperation::Smooth); }
    int SingleStep() override { return Call(tailora::DrapeOperation::SingleStep); }
    int ExportVRML(const std::string& path) override
    {
        Record(std::string("ExportVRML(") + path + ")", nullptr);
        if (m_record->exportWrites)
            std::ofstream(path) << "#VRML V2.0 utf8\n";
        return 0;
    }
    int Open3DObject() override { return Call(tailora::DrapeOperation::Open3DObject); }
    int ActivateInTailora() override { return Call(tailora::DrapeOperation::ActivateInTailora); }
    int LocateCloth(CAllData* d) override { return Call(tailora::DrapeOperation::LocateCloth, d, true); }
    int Update() override { return Call(tailora::DrapeOperation::Update); }
    int Clean() override { return Call(tailora::DrapeOperation::Clean); }
    int GetPrev(CImageFile* image) override
    {
        Record("GetPrev(" + std::to_string(image ? image->GetWidth() : 0) + "x" +
                   std::to_string(image ? image->GetHeight() : 0) + ")",
               nullptr);
        if (image == nullptr || m_record->prevName.empty())
            return 0;
        const int w = image->GetWidth(), h = image->GetHeight();
        std::vector<unsigned char> rgb(size_t(w) * h * 3, 0);
        for (size_t i = 0; i < rgb.size(); i += 3)
            rgb[i] = 200;  // a red picture
        image->SetRGBData(rgb.data(), w, h);
        image->SetName(CGenString(m_record->prevName.c_str()));
        return 1;
    }
    int AutoRotate() override { return Call(tailora::DrapeOperation::AutoRotate); }
    int Disconnect(CAllData* d) override { return Call(tailora::DrapeOperation::Disconnect, d, true); }

private:
    int Call(tailora::DrapeOperation op, CAllData* d = nullptr, bool withDocument = false)
    {
        std::string call = tailora::DrapeOperationName(op);
        if (withDocument || op == tailora::DrapeOperation::LoadAndSimulate)
            call += d ? "(doc)" : "(null)";
        Record(call, d);
        return 1;
    }
    void Record(std::string call, CAllData* d)
    {
        m_record->calls.push_back(std::move(call));
        m_record->documents.push_back(d);
    }

    std::shared_ptr<DrapeRecord> m_record;
    platform::Window m_window;
};

// The factory that makes recording stand-ins into one record.
inline tailora::DrapeControlFactoryFunction RecordingDrapeFactory(std::shared_ptr<DrapeRecord> record)
{
    return [record](platform::Window* bar, const platform::Rect& r, int id, std::string&) {
        return std::make_unique<RecordingDrape>(record, bar, r, id);
    };
}

}  // namespace tailoratest
