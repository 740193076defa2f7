#include "device/DataCollector.h"

#include "device/CollectorOwner.h"
#include "platform/ClosingFlag.h"
#include "platform/ThreadName.h"

DataCollector::DataCollector(CommonVariables& settings, ScopeState& state, const ClosingFlag& closingFlag)
    : wxThread(wxTHREAD_JOINABLE),
      closing(closingFlag),
      handler(replies, settings, state, closingFlag),
      machine(handler, replies, settings, state)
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
    handler.SetActivityListener(owner);
    machine.SetOwner(owner);
}

bool DataCollector::OpenPort(const wxString& name, int baud)
{
    machine.Reset(false);
    return handler.OpenPort(name, baud);
}

wxThread::ExitCode DataCollector::Entry()
{
    NameThisThread("qv-collector");
    while (!stopRequested.load() && !closing.IsSet()) {
        wxThread::Sleep(kStepMs);
        if (handler.IsPortOpen())
            machine.Step();
    }
    return nullptr;
}
