// capturo: the movie list player. The program is its one dialog; it ends when the dialog
// ends. It takes no command line of its own.
#include "capturo/dialog/MovieListDlg.h"
#include "platform/fileio.h"
#include "platform/qt/QtBackend.h"

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    platform::qt::Install(argc, argv);
    // Without a screen nobody can answer the dialog: it is closed at once, said on stderr.
    platform::qt::SetUnattended(platform::qt::IsOffScreen());
    capturo::CMovieListDlg dialog;
    dialog.DoModal();
    return 0;
}
