// The range position each channel opens with, after a restart with a
// settings file whose dial lacks the initial 200 mV: a position on the dial,
// lit, shown in the readout, and the same control byte at OPEN as the
// configuration editor's apply sends.
#include "DialogWithBox.h"

#include "app/Settings.h"
#include "config/ConfigSet.h"
#include "panel/InputPart.h"
#include "panel/InputRange.h"
#include "support/ModalRun.h"

#include <wx/ffile.h>

#include <string>
#include <vector>

namespace {

class StartupRangeTest : public DialogWithBox {
protected:
    // A restart: fresh built-in settings, the file loaded as at start-up,
    // then the main window built.
    void RestartWith(const std::string& fileText)
    {
        dialog.reset();
        TestApp::ProcessPending();
        TestApp::Reset();
        const wxString path = wxString::FromUTF8(scratch.File("Quorvelix.ini"));
        {
            wxFFile file(path, "wb");
            ASSERT_TRUE(file.IsOpened());
            file.Write(fileText.data(), fileText.size());
        }
        ASSERT_TRUE(Settings().Load(path));
        dialog = std::make_unique<QuorvelDialog>(nullptr, wxID_ANY);
        dialog->Show();
        TestApp::ProcessPending();
    }

    // The RANGE_SWITCH a re-initialisation of the box sends (as OPEN does).
    std::vector<std::uint8_t> RangeSwitchOfInitialisation()
    {
        box.ClearRecord();
        Collector().Reset(true);
        const auto frame = box.WaitForFrame(SimulatedBox::kRangeSwitch, kFrameWait);
        EXPECT_TRUE(frame.has_value());
        EXPECT_TRUE(TestApp::WaitFor([&] { return Collector().GetStatus() == Idle; }));
        return frame ? frame->bytes : std::vector<std::uint8_t>();
    }

    // "動作設定", then "保存して終了" without a change: the editor's apply.
    void ApplyTheEditorUnchanged()
    {
        ::Settings* panel = dialog->GetSettingsPanel();
        panel->SetModalRunner([](wxDialog& shown) {
            auto* editor = dynamic_cast<ConfigSet*>(&shown);
            EXPECT_NE(editor, nullptr);
            if (editor == nullptr) {
                return 0;
            }
            return RunModal(shown, [editor] { Click(editor->GetSaveButton()); });
        });
        Click(panel->GetConfigButton());
    }

    // The dial lights the position whose row has the channel's microvolts.
    int LitPosition(int channel)
    {
        InputRange* range = dialog->GetChannelPanel(channel)->GetRange();
        const int positions = range->MakeGeometry().Params().numPositions;
        for (int p = 0; p < positions; ++p) {
            if (range->GetPositionMicroVolts(p) == Settings().MicroVoltsPerDiv[channel].load()) {
                return p;
            }
        }
        return -1;
    }

    // The channel's /DIV readout after a drawing.
    std::string ShownRange(int channel)
    {
        Scope* scope = dialog->GetScope();
        const unsigned since = scope->GetDrawCount();
        dialog->RequestEraseRedraw();
        NextDrawing(since);
        const wxString text = channel == 0 ? scope->GetCh1RangeText() : scope->GetCh2RangeText();
        return std::string(text.utf8_str());
    }

    // The editor writes Quorvelix.ini into the current folder.
    CurrentFolder here{scratch.path};
};

// Both channels' groups with the same lines (the editor keeps channel 2's
// range records equal to channel 1's).
std::string BothChannels(const std::string& lines)
{
    return "[RangeControl/Channel_1]\r\n" + lines + "[RangeControl/Channel_2]\r\n" + lines;
}

}  // namespace

TEST_F(StartupRangeTest, ADialWithoutTheInitialRangeOpensOnTheEditorsPosition)
{
    struct Case {
        const char* name;
        std::string file;
        int position;          // on both channels
        const char* readout;   // the /DIV readout of both channels
    };
    // "V2 default": RangeType 3 ("1mV"), 200 mV at position 7 of 9; a fresh
    // settings object holds position 8. A count below the five positions
    // the editor offers loads as five.
    const Case cases[] = {
        {"five positions", BothChannels("NumPosition=5\r\n"), 4, "20.0 mV"},
        {"no position", BothChannels("NumPosition=0\r\n"), 4, "20.0 mV"},
        {"one position", BothChannels("NumPosition=1\r\n"), 4, "20.0 mV"},
        {"negative count", BothChannels("NumPosition=-1\r\n"), 4, "20.0 mV"},
        {"volts only", BothChannels("NumPosition=5\r\nRangeType=12\r\n"), 4, "20.0 V"},
        {"200 mV on the dial", BothChannels("NumPosition=12\r\n"), 7, "0.2 V"},
        {"fixed", BothChannels("ControlType=0\r\nFixedType=2\r\nNumPosition=5\r\n"), 2, "5.0 mV"},
        {"fixed beyond the dial", BothChannels("ControlType=0\r\nFixedType=9\r\nNumPosition=5\r\n"), 4, "20.0 mV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWith(c.file);
        for (int channel = 0; channel < CommonVariables::kChannels; ++channel) {
            EXPECT_EQ(Settings().RangePosition[channel].load(), c.position) << "channel " << channel;
            EXPECT_EQ(LitPosition(channel), c.position) << "channel " << channel;
            EXPECT_EQ(ShownRange(channel), c.readout) << "channel " << channel;
        }

        ASSERT_TRUE(Collector().OpenPort("\\\\.\\" + folder + "/COM3", 460800));
        const std::vector<std::uint8_t> atOpen = RangeSwitchOfInitialisation();
        ASSERT_EQ(atOpen.size(), 8u);
        for (int channel = 0; channel < CommonVariables::kChannels; ++channel) {
            EXPECT_EQ(atOpen[2 + 3 * channel],
                      Settings().GetRangeControl(channel).Elements[c.position].ControlByte & 0xFF)
                << "channel " << channel;
        }

        ApplyTheEditorUnchanged();
        for (int channel = 0; channel < CommonVariables::kChannels; ++channel) {
            EXPECT_EQ(Settings().RangePosition[channel].load(), c.position) << "after the apply, channel " << channel;
        }
        EXPECT_EQ(RangeSwitchOfInitialisation(), atOpen) << "the apply sends what start-up sent";
    }
}
