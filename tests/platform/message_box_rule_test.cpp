// SPDX-License-Identifier: GPL-2.0-or-later
// How a box is answered, for every front end that draws one: the buttons of each style, the
// answer of a box closed without a choice, and what each key does with the focus on either button.
#include <gtest/gtest.h>

#include "platform/message_box.h"

namespace {

TEST(MessageBoxRuleTest, ButtonsAndDismissalOfEachStyle) {
    EXPECT_EQ(boxButtonCount(boxOk), 1);
    EXPECT_EQ(boxButtonAnswer(boxOk, 0), answerOk);
    EXPECT_STREQ(boxButtonLabel(boxOk, 0), "OK");
    EXPECT_EQ(boxDismissAnswer(boxOk | boxSystemModal), answerOk);

    const uint32_t yesNo = boxYesNo | boxSystemModal;  // flags beyond the buttons do not matter
    EXPECT_EQ(boxButtonCount(yesNo), 2);
    EXPECT_EQ(boxButtonAnswer(yesNo, 0), answerYes);
    EXPECT_EQ(boxButtonAnswer(yesNo, 1), answerNo);
    EXPECT_STREQ(boxButtonLabel(yesNo, 0), "Yes");
    EXPECT_STREQ(boxButtonLabel(yesNo, 1), "No");
    EXPECT_EQ(boxDismissAnswer(yesNo), answerNo);
}

TEST(MessageBoxRuleTest, EachKeyWithTheFocusOnEitherButton) {
    struct Case {
        BoxKey key;
        uint32_t style;
        int focus;
        int answer;
        int focusAfter;
    };
    const Case cases[] = {
        {BoxKey::confirm, boxYesNo, 0, answerYes, 0},
        {BoxKey::confirm, boxYesNo, 1, answerNo, 1},
        {BoxKey::confirm, boxOk, 0, answerOk, 0},
        {BoxKey::dismiss, boxYesNo, 0, answerNo, 0},
        {BoxKey::dismiss, boxOk, 0, answerOk, 0},
        {BoxKey::yes, boxYesNo, 1, answerYes, 1},
        {BoxKey::no, boxYesNo, 0, answerNo, 0},
        {BoxKey::yes, boxOk, 0, 0, 0},  // an OK box has no Yes or No to give
        {BoxKey::no, boxOk, 0, 0, 0},
        {BoxKey::nextButton, boxYesNo, 0, 0, 1},
        {BoxKey::nextButton, boxYesNo, 1, 0, 0},
        {BoxKey::nextButton, boxOk, 0, 0, 0},
        {BoxKey::other, boxYesNo, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int(c.key) << " style " << c.style << " focus " << c.focus);
        int focus = c.focus;
        EXPECT_EQ(answerForBoxKey(c.key, c.style, &focus), c.answer);
        EXPECT_EQ(focus, c.focusAfter);
    }
}

TEST(MessageBoxRuleTest, WithoutAHandlerABoxIsDismissed) {
    setMessageBoxHandler(nullptr);
    EXPECT_EQ(showMessageBox(0, "text", "title", boxYesNo), answerNo);
    EXPECT_EQ(showMessageBox(0, "text", "title", boxOk), answerOk);
}

}  // namespace
