// The Add Field dialog: one size or one measure asked for when sizes and measures are added
// to the database or to a pattern, in one of four modes.
#pragma once
#include <cstdint>
#include <string>

#include "gaugen/db/MeasureDatabase.h"
#include "platform/ui.h"

namespace gaugen {

class CAddFieldDlg : public platform::Dialog {
public:
    enum Mode : int { kNewSize = 0, kNewMeasure = 1, kPickSize = 2, kPickMeasure = 3 };

    // The lists come from the caller's connection; modes 0 and 2 list the sizes of that size
    // format.
    CAddFieldDlg(int mode, CMeasureDatabase* database, std::int32_t sizeTypeId, platform::Window* parent);

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    bool FillSizesOfType();
    bool FillMeasures();
    void OnBrowseImage();

    // What the caller reads after OK.
    std::string m_value;
    std::string m_imageName;  // the picture file's name without its folder
    std::string m_imagePath;  // its full path, empty when the name was typed
    std::string m_description;
    std::int32_t m_sizeId = -1;
    std::int32_t m_measureId = -1;

private:
    void ShowPictureFields(bool show);

    std::string m_valueLabel = "Insert Field Value:";
    std::string m_imageLabel = "Image Path";
    CMeasureDatabase* m_db;
    int m_mode;
    std::int32_t m_sizeTypeId;
};

}  // namespace gaugen
