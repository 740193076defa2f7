// The port a settings file names, as the port dialog lists it: blanks of any
// kind and characters that show nothing at either end are none of it (an
// editor shows none), and a name the
// dialog cannot select is told apart, so that start-up can say so. Read in
// the locale the program runs in ("C").
#include "settings/CommonVariables.h"
#include "settings/DeviceConf.h"
#include "settings/RefusedKeys.h"
#include "support/ScratchFolder.h"
#include "support/Toolkit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PortCase {
    const char* written;  // the value in the file, UTF-8
    const char* loaded;   // the name the settings hold after a load
    int listed;           // the dialog's entry for it (0 is COM1:), -1 for none
};
const PortCase kPorts[] = {
    // As the system such files come from names its ports.
    {"COM5", "COM5:", 4},
    {"com5:", "COM5:", 4},
    {"COM5: ", "COM5:", 4},
    {"\tCOM16:\t", "COM16:", 15},
    {"COM1", "COM1:", 0},
    // Blanks and format characters at either end, as ASCII's.
    {"COM5\xE3\x80\x80", "COM5:", 4},           // U+3000
    {"COM5:\xE3\x80\x80", "COM5:", 4},
    {"\xE3\x80\x80" "COM5", "COM5:", 4},
    {"COM5\xC2\xA0", "COM5:", 4},               // U+00A0
    {"COM5:\xE2\x80\xAF", "COM5:", 4},          // U+202F
    {"\xE2\x80\x8B" "COM5", "COM5:", 4},        // U+200B
    {"COM5\xE2\x81\xA0", "COM5:", 4},           // U+2060
    {"\xEF\xBB\xBF" "com5: ", "COM5:", 4},      // U+FEFF
    {"COM5\xE2\x80\xA8", "COM5:", 4},           // U+2028
    // Whatever else shows nothing or a gap, as the numbers of the file.
    {"COM5\xEF\xB8\x8F", "COM5:", 4},           // U+FE0F, a variation selector
    {"\xE3\x85\xA4" "COM5:", "COM5:", 4},       // U+3164, the Hangul filler
    {"\xE2\xA0\x80" "COM5", "COM5:", 4},        // U+2800, the braille blank
    {"COM5:\xF3\xA0\x84\x80", "COM5:", 4},      // U+E0100
    {"COM5\xCD\x8F", "COM5:", 4},               // U+034F
    // Names the dialog lists none of stay as written.
    {"COM\xEF\xBC\x95", "COM\xEF\xBC\x95", -1},  // a full-width digit
    {"COM\xE2\x80\x8B" "5", "COM\xE2\x80\x8B" "5", -1},  // a zero-width space inside
    {"COM\xE1\xA0\x8B" "5", "COM\xE1\xA0\x8B" "5", -1},  // a variation selector inside
    {"COM 5", "COM 5", -1},
    {"COM17", "COM17:", -1},
    {"COM0", "COM0:", -1},
    {"COM05", "COM05:", -1},
    {"COM5::", "COM5::", -1},
    {"/dev/ttyUSB0", "/dev/ttyUSB0", -1},
    {"", "", -1},
};

TEST(DeviceConfTest, APortNameIsTheOneTheDialogListsWhateverBlanksPadIt) {
    ToolkitScope toolkit{Toolkit::Mode::Gui};  // as the other settings tests in this program
    ScratchFolder scratch;
    const std::string path = scratch.File("port.ini");
    for (const PortCase& c : kPorts) {
        const std::string context = std::string("\"") + c.written + "\"";
        ScratchFolder::Write(path, std::string("[DeviceConf]\r\nComportName=") + c.written + "\r\n");
        CommonVariables settings;
        RefusedKeys refused;
        ASSERT_TRUE(settings.Load(wxString::FromUTF8(path), nullptr, &refused)) << context;
        EXPECT_EQ(wxString::FromUTF8(c.loaded), settings.deviceConf.ComportName) << context;
        EXPECT_TRUE(refused.IsEmpty()) << context;
        EXPECT_EQ(c.listed, DeviceConf::ListedPortIndex(settings.deviceConf.ComportName)) << context;
        // A name as the settings may hold it, unread from a file, too.
        EXPECT_EQ(c.listed, DeviceConf::ListedPortIndex(wxString::FromUTF8(c.written))) << context;
    }
}

TEST(DeviceConfTest, TheListedPortsAreCom1ToCom16) {
    ASSERT_EQ(16, DeviceConf::kListedPorts);
    for (int index = 0; index < DeviceConf::kListedPorts; ++index) {
        const wxString name = wxString::Format("COM%d:", index + 1);
        EXPECT_EQ(name, DeviceConf::ListedPort(index));
        EXPECT_EQ(index, DeviceConf::ListedPortIndex(name));
    }
}

}  // namespace
