// CLumDialog: the base of the suite's dialogs.
//
// For as long as the object lives it keeps the module that holds its template
// current (restoring the previous one when it goes), puts the window back where the
// user left it last time ([Dialog Position] of velmora.ini, kept inside the screen),
// carries the bitmap OK/Cancel pictures and the dialog icon of LumDialogs, and
// shows and reads lengths and areas in the dialog's working units.
#pragma once
#include <string>

#include "platform/resources.h"
#include "platform/ui.h"

// The [Dialog Position] entry under a dialog's key: where the user left it last time.
std::string SavedDialogPosition(const std::string& key);
// Puts an open dialog back at a saved position, kept inside the screen; with keepSize (or
// a saved size too small) only its place changes.
void RestoreDialogPosition(platform::Dialog& dialog, const std::string& saved, bool keepSize);
// Remembers where an open dialog stands under its key.
void SaveDialogPosition(const platform::Dialog& dialog, const std::string& key);

class CLumDialog : public platform::Dialog {
public:
    // The three pictures of a bitmap button; attaching them to a control is left
    // to the derived dialogs.
    struct ButtonPictures {
        platform::Bitmap up, down, focus;
    };

    // A dialog without template (built in memory or created later with Create).
    // A null module means utility_res.
    explicit CLumDialog(platform::ResModule resources = nullptr);
    CLumDialog(int templateId, platform::Window* parent, int keepSize = 0,
               platform::ResModule resources = nullptr);
    CLumDialog(const char* templateName, platform::Window* parent, int keepSize = 0,
               platform::ResModule resources = nullptr);
    ~CLumDialog() override;

    // Remembers the module current now and makes the given one current (null:
    // utility_res).
    void SetResource(platform::ResModule resources);

    // Modeless creation; returns non-zero on success.
    int Create(int templateId, platform::Window* parent, int keepSize = 0);
    int Create(const char* templateName, platform::Window* parent, int keepSize = 0);

    bool OnInitDialog() override;
    bool DestroyWindow() override;
    void DoDataExchange(platform::DataExchange& dx) override;

    // Unit-aware fields. kind > 0: a length in the linear unit; 0: an area in the
    // area unit; < 0: no conversion. Values are held in centimetres and square
    // centimetres.
    void setWorkingUnits(int linearUnit, int areaUnit, int decimalMode, int decimals, int fractionExponent);
    void units_to_item(int itemId, int linear, const char* format);
    int lumGetDlgItemInt(int itemId, int* ok, int allowNegative);
    int lumGetTextReal(char* text, double* value, int kind);
    int lumGetStrReal(std::string& text, double* value, int kind);
    int lumGetItemReal(int itemId, double* value, int kind);
    // Writes at most 31 characters and a terminating zero: buffer holds 32.
    void lumSetTextReal(char* buffer, double value, int kind);
    void lumSetItemReal(int itemId, double value, int kind);

    int LinearUnit() const { return m_linearUnit; }
    int AreaUnit() const { return m_areaUnit; }
    int DecimalMode() const { return m_decimalMode; }
    int Decimals() const { return m_decimals; }
    int FractionExponent() const { return m_fractionExponent; }
    const std::string& PositionKey() const { return m_positionKey; }
    const std::string& SavedPosition() const { return m_savedPosition; }
    bool KeepSize() const { return m_keepSize != 0; }
    platform::ResModule PreviousResource() const { return m_previousResource; }
    const platform::Bitmap& Icon() const { return m_icon; }
    const ButtonPictures& OkButton() const { return m_okButton; }
    const ButtonPictures& CancelButton() const { return m_cancelButton; }

protected:
    void InitPos();
    void SendBackToOrigPlace();
    void SaveLastPos();

    platform::Bitmap m_icon;
    int m_spare = 0;
    std::string m_positionKey;
    std::string m_savedPosition;
    int m_keepSize = 0;
    int m_linearUnit = 2;
    int m_areaUnit = 6;
    // Display settings until setWorkingUnits: decimal numbers with the per-unit
    // number of decimals, fractions in sixteenths.
    int m_decimalMode = 1;
    int m_decimals = -1;
    int m_fractionExponent = 4;
    platform::ResModule m_previousResource = nullptr;
    ButtonPictures m_okButton;
    ButtonPictures m_cancelButton;

private:
    void LoadLibraryPictures();
    double Factor(int kind) const;
};
