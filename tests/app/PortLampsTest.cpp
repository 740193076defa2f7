// The main window's scope hears the link itself: the frames the collector
// writes light its SEND lamp and the box's replies its RECIEVE lamp.
#include "DialogWithBox.h"

namespace {

class PortLampsTest : public DialogWithBox {};

TEST_F(PortLampsTest, TheFramesOfAnInitialisationLightBothLamps)
{
    Scope* scope = dialog->GetScope();
    EXPECT_FALSE(scope->IsSendLit());
    EXPECT_FALSE(scope->IsReceiveLit());

    ASSERT_TRUE(Collector().OpenPort("\\\\.\\" + folder + "/COM3", 460800));
    Collector().Reset(true);
    EXPECT_TRUE(TestApp::CatchMoment([&] { return scope->IsSendLit(); }));
    EXPECT_TRUE(TestApp::CatchMoment([&] { return scope->IsReceiveLit(); }));
    EXPECT_TRUE(box.WaitForFrame(SimulatedBox::kGetConfiguration, kFrameWait));
}

}  // namespace
