#pragma once
// The export job's format table and AAMA extension variant as the export dialog takes them.

#include "plotter/dialogs/ExportDlg.h"
#include "plotter/export/ExportJob.h"

inline void SetExportFormatServices(ExportDialogServices& services)
{
    services.formatName = ExportFormatName;
    services.formatExtension = ExportFormatExtension;
    services.formatFilter = ExportFormatFilter;
    services.formatFromName = ExportFormatFromName;
    services.aamaVariant = &AamaExtensionVariant;
}
