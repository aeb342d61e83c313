/*
 * Collects the chosen report files and hands them over in one call, to the given function or else
 * to the mail support. The design goes as a renamed copy in a temporary folder, for which a held
 * design file is closed and reopened. A failure there drops only the design from the list, and the
 * folder is deleted at the end.
 */
#include "patrona/output/ReportMail.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "misc/EmailSupport.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/HeldDesignFile.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace {

constexpr int MissingDesignMessage = 61388, CopyFailedMessage = 61389;

void Tell(int id, const char* fallback, const std::string& path)
{
    CallHook(ModelHooks().AppMessageBox, 0, platform::FillPlaceholder(LoadResText(id, fallback), path),
             int(platform::MB_OK | platform::MB_ICONEXCLAMATION));
}

// A folder only this process writes into; empty when none can be made.
std::string PrivateFolder()
{
    std::string templ = (fs::path(platform::TempDirectory()) / "velmora-mail-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so templ holds the real
    // folder once it succeeds.
    return ::mkdtemp(templ.data()) ? templ : std::string();
}

}  // namespace

std::vector<std::string> MailReportFiles(CReportMail& r,
                                         const std::function<void(const std::vector<std::string>&)>& send)
{
    std::string folder, copy;
    if (r.mailDesign) {
        // Kept as a string of its own, since the path is needed again after the held file has been
        // closed.
        const std::string design = r.designPath.empty() ? HeldDesignPath() : r.designPath;
        std::error_code ec;
        if (design.empty() || !fs::is_regular_file(design, ec)) {
            Tell(MissingDesignMessage, "The design file %s does not exist.", design);
            // The cleared flag keeps the design off the list below and tells the caller that it
            // was not sent.
            r.mailDesign = 0;
        } else {
            const fs::path p(design);
            folder = PrivateFolder();
            // A design "coat.dsn" is copied as "coat_mail.dsn".
            copy = folder.empty()
                       ? std::string()
                       : (fs::path(folder) / (p.stem().string() + "_mail" + p.extension().string())).string();
            // The held file is let go for the copy and held again afterwards.
            const bool held = HeldDesignFile() && HeldDesignPath() == design;
            if (held)
                CloseHeldDesignFile();
            const bool copied = !copy.empty() && fs::copy_file(design, copy, ec) && !ec;
            // Held again before the result is looked at, so a failed copy does not leave the
            // design released.
            if (held)
                HoldDesignFile(design);
            if (!copied) {
                Tell(CopyFailedMessage, "The design could not be copied for mailing: %s", design);
                r.mailDesign = 0;
            }
        }
    }
    std::vector<std::string> files;
    if (r.mailSheet)
        files.push_back(r.sheetPath);
    if (r.mailDesign)
        files.push_back(copy);
    if (r.mailPicture)
        files.push_back(r.picturePath);
    if (!files.empty()) {
        if (send) {
            send(files);
        } else {
            CEmailSupportApi mail(nullptr);
            if (files.size() >= 2)
                mail.NewMessage(files);
            else
                mail.NewMessage(files[0], files[0], 0);
        }
    }
    // The folder goes as soon as the hand-over returns, so send must have finished reading the
    // files by then. The returned list may still name the deleted copy.
    if (!folder.empty()) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    return files;
}
