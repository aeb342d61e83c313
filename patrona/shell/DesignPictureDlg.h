#pragma once
// The design picture dialog (command 566, template 451): the picture that file dialogs
// and the design finder show for the design, either made from the pieces at every save
// (automatic) or taken from a picture file. Nothing reaches the design before OK; the
// picture is kept as PNG bytes, the form the design file's preview block holds.

#include <optional>
#include <string>

#include "lumdialogs/LumDialog.h"
#include "platform/resources.h"
#include "resources/patrona_res/patrona_res.h"

constexpr int DesignPictureCommand = 566;

class CDesignPictureDlg : public CLumDialog {
public:
    static constexpr int TemplateId = IddDesignPicture;
    static constexpr int PictureControl = IdcDesignPicture, BrowseButton = IdcDesignPictureBrowse,
                         AutomaticBox = IdcDesignPictureAutomatic;

    explicit CDesignPictureDlg(platform::Window* parent);
    ~CDesignPictureDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnDrawItem(platform::DrawItem& item) override;
    void DoDataExchange(platform::DataExchange& dx) override;

    void OnAutomatic();
    void OnBrowse();
    void ReleasePicture();

    bool HasPicture() const { return m_picture.has_value(); }
    int PictureWidth() const { return m_picture ? m_picture->width : 0; }
    int PictureHeight() const { return m_picture ? m_picture->height : 0; }
    bool Changed() const { return m_changed; }
    int Automatic() const { return m_automatic; }

private:
    // Measures the loaded picture and prepares its saved form.
    void PrepareSave();
    void EnableBrowse();

    std::string m_path;
    std::optional<platform::Bitmap> m_picture;
    std::vector<unsigned char> m_saved;  // the picture's saved form (PNG)
    bool m_changed = false;
    int m_automatic = 1;
};

// Where a picture of width x height is drawn in a control of that size: scaled alike in
// both directions to fit, sizes rounded up, centred.
platform::Rect FitPictureRect(int pictureWidth, int pictureHeight, const platform::Rect& control);

// Command 566, enabled while the design holds a piece (its template included).
void OnDesignPicture();
void RegisterDesignPictureCommand();
