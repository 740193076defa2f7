#pragma once
// The test-signal dialog "サンプル・データ生成": shows the main window's
// SampleSetParams, writes every accepted entry into it at once, and on
// GENERATE fills the sample store with 100,000 samples per channel. Lives
// only while shown modally; GUI thread only.
#include <wx/dialog.h>

#include <cstdint>
#include <functional>

#include "generator/SampleSetModel.h"
#include "generator/WaveStyle.h"

class CommonVariables;
class GeneratorOwner;
class GraphControl;
class wxButton;
class wxChoice;
class wxComboBox;
class wxPanel;
class wxTextEntry;

class SampleSet : public wxDialog {
public:
    // Shows a modal message (text, caption); replaceable so that tests need
    // not block on a message box.
    using MessageFunction = std::function<void(const wxString& text, const wxString& caption)>;

    // Modal results of the two buttons.
    static constexpr int kResultGenerated = 1;
    static constexpr int kResultCancelled = 0;

    // settings: the entry background colour.
    SampleSet(wxWindow* parent, SampleSetParams& params, GraphControl& store, GeneratorOwner& owner,
              const CommonVariables& settings, wxWindowID id = wxID_ANY);
    ~SampleSet() override;

    // Loads every control and the per-opening copies from the record without
    // running the entry handlers. Call once before ShowModal.
    void ShowValues();

    // Normalised waveform value; see WaveformSynthesizer::Waveform.
    static double Waveform(std::uint32_t type, double cycles, double phase,
                           const double* coefficients);

    // What GENERATE did.
    enum class Outcome {
        Generated,  // the store holds the new samples, the knobs follow
        Refused,    // an entry is refused or the acquisition cannot be stopped: the message was shown
        Closing,    // the program began closing during the wait: nothing shown
        Closed,     // the dialog's own close box ended it during the wait: nothing shown
    };
    // GENERATE without ending the modal loop. Unless Generated, the store
    // and the knobs are unchanged.
    Outcome Generate();

    std::uint32_t GetErrorBits() const { return model.ErrorBits(); }
    double GetFrequencyMHz(int ch) const { return model.FrequencyMHz(ch); }
    double GetPhase(int ch) const { return model.PhaseDegrees(ch); }
    void SetMessageFunction(MessageFunction function) { showMessage = std::move(function); }

    static const wxString& ErrorCaption();
    static const wxString& ErrorText();
    static const wxString& BusyText();

    // The identifiers of the controls that tests reach; the others are local
    // to SampleSet.cpp.
    static const wxWindowID ID_PERIOD;
    static const wxWindowID ID_WAVESTYLE1;
    static const wxWindowID ID_FREQ1;
    static const wxWindowID ID_FREQ_MULTI1;
    static const wxWindowID ID_LEVEL1;
    static const wxWindowID ID_PHASE1;
    static const wxWindowID ID_COEFFSINX1;
    static const wxWindowID ID_COEFFSIN2X1;
    static const wxWindowID ID_COEFFSIN3X1;
    static const wxWindowID ID_COEFFSIN4X1;
    static const wxWindowID ID_COEFFSIN5X1;
    static const wxWindowID ID_COEFFSIN6X1;
    static const wxWindowID ID_COEFFSIN7X1;
    static const wxWindowID ID_COEFFSIN8X1;
    static const wxWindowID ID_COEFFSIN9X1;
    static const wxWindowID ID_CHANNELSYNTHE1;
    static const wxWindowID ID_WAVESTYLE2;
    static const wxWindowID ID_FREQ2;
    static const wxWindowID ID_LEVEL2;
    static const wxWindowID ID_PHASE2;
    static const wxWindowID ID_COEFFSINX2;
    static const wxWindowID ID_COEFFSIN2X2;
    static const wxWindowID ID_COEFFSIN3X2;
    static const wxWindowID ID_COEFFSIN4X2;
    static const wxWindowID ID_COEFFSIN5X2;
    static const wxWindowID ID_COEFFSIN6X2;
    static const wxWindowID ID_COEFFSIN7X2;
    static const wxWindowID ID_COEFFSIN8X2;
    static const wxWindowID ID_COEFFSIN9X2;
    static const wxWindowID ID_CHANNELSYNTHE2;
    static const wxWindowID ID_BUTTON1;
    static const wxWindowID ID_CANCEL;

private:
    // The controls of one channel panel.
    struct ChannelControls {
        wxChoice* waveStyle = nullptr;
        wxComboBox* freq = nullptr;
        wxChoice* freqMulti = nullptr;
        wxChoice* level = nullptr;
        wxComboBox* phase = nullptr;
        wxPanel* synthe = nullptr;
        wxComboBox* coeff[kHarmonicCount] = {};
        bool freqRefused = false;
        bool phaseRefused = false;
        bool coeffRefused[kHarmonicCount] = {};
    };

    wxPanel* BuildPeriodRow();
    wxPanel* BuildChannelPanel(int ch);
    wxPanel* BuildHarmonicsPanel(wxWindow* parent, int ch);
    wxSizer* BuildButtonRow();
    void BindHandlers();

    void OnPeriodSelect(wxCommandEvent& event);
    void OnWaveStyle1Select(wxCommandEvent& event);
    void OnWaveStyle2Select(wxCommandEvent& event);
    void OnFreq1Change(wxCommandEvent& event);
    void OnFreq2Change(wxCommandEvent& event);
    void OnLevel1Select(wxCommandEvent& event);
    void OnLevel2Select(wxCommandEvent& event);
    void OnPhase1Change(wxCommandEvent& event);
    void OnPhase2Change(wxCommandEvent& event);
    void OnCoefficientChange(wxCommandEvent& event);
    void OnGenerateClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    void SelectWave(int ch);
    void ApplyFrequency(int ch);
    void ApplyPhase(int ch);
    // Valid or red background, repainted at once when it changes.
    void ShowEntryState(wxComboBox* entry, bool& refused, bool nowRefused);
    void RaiseTimebases(const PeriodValue& period);

    SampleSetParams& params;
    GraphControl& store;
    GeneratorOwner& owner;
    SampleSetModel model;
    MessageFunction showMessage;
    wxColour validBackground;

    wxChoice* period = nullptr;
    ChannelControls channels[2];
    wxButton* generateButton = nullptr;
    wxButton* cancelButton = nullptr;
    // GENERATE's wait for the acquisition still takes the dialog's close box
    // (it holds back only the user's input); a close then ends the dialog.
    bool waitingForAcquisition = false;
    bool closedDuringTheWait = false;
};
