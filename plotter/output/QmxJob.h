// A plot file as a job of the output control QMX: a job folder in QMX's queue folder
// with a copy of the plot file (.OUT) and its description (.JOB), then QMX started.
#pragma once
#include <string>

#include "platform/resources.h"
#include "plotter/output/DoPrintParms.h"

namespace platform {
class Window;
}

class CQmxJob {
public:
    CQmxJob(DoPrintParms* request, platform::Window* owner);
    virtual ~CQmxJob();
    CQmxJob(const CQmxJob&) = delete;
    CQmxJob& operator=(const CQmxJob&) = delete;

    // 1 when the queue's server is Posvar.
    int IsServedByPosvar() const;
    // Writes one job; last: delete the plot file afterwards and start QMX. 1 or 0.
    int AppendJob(int last);
    // Writes base + ".JOB" for the copy base + ".OUT"; 1 or 0.
    int WriteJobFile(const std::string& jobBase);
    int StartQmx();

    const std::string& QueueFolder() const { return m_queueFolder; }
    const std::string& QueueComputer() const { return m_computer; }
    // The QMX settings file the queue folder was read from.
    const std::string& QueueSettingsFile() const { return m_queueSettings; }
    // The base path (folder and name, no extension) of the last job written.
    const std::string& LastJobBase() const { return m_lastJobBase; }

private:
    std::string QueueSection() const { return m_computerPath + "\\" + m_queue; }

    std::string m_plotFile;
    std::string m_queue;
    std::string m_qmxIni;
    std::string m_computer;
    std::string m_computerPath;  // two backslashes and the computer
    std::string m_queueFolder;   // ends with a separator
    platform::ResModule m_previousResources = nullptr;
    platform::Window* m_owner = nullptr;
    bool m_alertStart = false;
    std::string m_queueSettings;
    std::string m_lastJobBase;
};

// This computer's name ("My Computer" when it cannot be read) and the user's.
std::string ThisComputerName();
std::string LoggedOnUserName();
