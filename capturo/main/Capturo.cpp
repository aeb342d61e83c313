// capturo: the movie list player. The program is its one dialog; it ends when the dialog
// ends. It takes no command line of its own.
#include "capturo/dialog/MovieListDlg.h"
#include "platform/qt/QtBackend.h"

int main(int argc, char** argv)
{
    platform::qt::Install(argc, argv);
    capturo::CMovieListDlg dialog;
    dialog.DoModal();
    return 0;
}
