#include "device/DataCollector.h"

#include "app/QuorvelApp.h"

DataCollector::DataCollector() : wxThread(wxTHREAD_JOINABLE), handler(replies), machine(handler, replies)
{
    machine.SetSleeper([](int milliseconds) { wxThread::Sleep(milliseconds); });
    started = Create() == wxTHREAD_NO_ERROR && Run() == wxTHREAD_NO_ERROR;
}

DataCollector::~DataCollector()
{
    stopRequested = true;
    if (started)
        Wait();  // joins even a thread that has already ended
}

void DataCollector::SetOwner(CollectorOwner* owner)
{
    handler.SetOwner(owner);
    machine.SetOwner(owner);
}

bool DataCollector::OpenPort(const wxString& name, int baud)
{
    machine.Reset(false);
    return handler.OpenPort(name, baud);
}

wxThread::ExitCode DataCollector::Entry()
{
    while (!stopRequested.load() && !wxGetApp().IsClosing()) {
        wxThread::Sleep(kStepMs);
        if (handler.IsPortOpen())
            machine.Step();
    }
    return nullptr;
}
