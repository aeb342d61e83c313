#pragma once
// The plotter list: the eight plotters of the Tramor settings file, their names, and the
// default plotter whose queue receives the plot files. PlttrSetup, the plotter set-up of
// the plot dialogs, shows it (or the device set-up wizard when the plotters are not
// routed through QMX). Without a list yet it proposes one in the settings folder, which
// OK creates with the eight names.

#include <string>

#include "lumdialogs/LumDialog.h"

class CPlotterListDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 218;
    static constexpr int NameCombo = 4284, DefaultCheck = 4283, FileEdit = 4282;
    static constexpr int BrowseButton = 4285, BrowseTitle = 4286;
    static constexpr int PlotterCount = 8;

    explicit CPlotterListDlg(platform::Window* parent);

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    // Reloads the eight names from the Tramor settings file; a file that is not there but
    // can be made shows the eight places of a new list.
    void FillPlotterList();
    // The list file proposed when none is set: "tramor.ini" in the settings folder.
    static std::string NewListPath();
    void OnSelChange();
    void OnEditName();
    void OnPathChanged();
    void OnBrowse();

    std::string m_name;
    int m_default = 0;
    std::string m_tramorFile;
    int m_index = -1;

private:
    bool m_readable = false;
    bool m_newList = false;  // the file is not there yet: OK makes it
};

// The plotter set-up: 1 after OK, with *plotterIndex the chosen plotter (-1 when none);
// 0 when cancelled.
int PlttrSetup(int* plotterIndex, platform::Window* parent);
