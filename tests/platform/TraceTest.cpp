#include <gtest/gtest.h>

#include "platform/core/Trace.h"

namespace {

TEST(Trace, LinesStayValidUtf8WhateverTheTextHolds) {
    // Kept: ASCII, a two-, three- and four-byte character. Replaced: a stray continuation byte, an
    // overlong slash, a surrogate, a cut-off sequence and a byte that is never UTF-8.
    const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80|\x80|\xc0\xaf|\xed\xa0\x80|\xe2\x82|\xff";
    EXPECT_EQ(gh::TraceValueJson(text), "\"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80|\\ufffd|\\ufffd\\ufffd|"
                                        "\\ufffd\\ufffd\\ufffd|\\ufffd\\ufffd|\\ufffd\"");
}

TEST(Trace, AWriteTheOutputRefusesIsKeptAndReported) {
    gh::Trace trace;
    gh::Status opened = trace.OpenOutput("/dev/full");
    ASSERT_TRUE(opened) << opened.reason();
    // Enough to pass the stream's buffer, so a write fails before the close.
    for (int i = 0; i < 2000 && trace.outputError().empty(); ++i)
        trace.Log("a line of the run's log that goes nowhere");
    EXPECT_NE(trace.outputError().find("No space left on device"), std::string::npos) << trace.outputError();
    gh::Status closed = trace.CloseOutput();
    EXPECT_FALSE(closed);
    EXPECT_EQ(closed.reason(), trace.outputError());
}

} // namespace
