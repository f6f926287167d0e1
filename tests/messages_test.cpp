// The core's messages: a form's places filled in English, other forms given
// in their stead, and the encoding a child process answers with.
#include "model/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/error.h"
#include "solver/bound/bound.h"

namespace {

using zv::Message;
using zv::MessageId;

TEST(Message, FillsEachPlaceWithItsTextOrMessage) {
  const struct {
    Message message;
    const char* english;
  } cases[] = {
      {Message(MessageId::FileNotFound), "File not found"},
      {Message(MessageId::RoundNotWhole, "039", 38), "round '039' is not a whole number from 1 to 38"},
      // A number of any width, a negative one too.
      {Message(MessageId::PairDistanceTooLarge, "A - B", int32_t(-50'000'000), uint64_t(42'949'672)),
       "the distance A - B (-50000000) is beyond 42949672 km either way: a club's travel could overflow"},
      // A message inside a message, two deep.
      {Message(MessageId::AtLine, 3,
               Message(MessageId::TooManyAwayGames, "Bahia", 18, 17, Message(MessageId::LongerAwayRun, 3))),
       "line 3: Bahia must play 18 away games; more than 17 make more than 3 away games in a row unavoidable"},
      // A place's text is never read as a form: braces in a name stay.
      {Message(MessageId::NoClubNamed, "{2}"), "no club named '{2}' in times.txt"},
      // A place without its argument stays as it is written.
      {Message(MessageId::Expected), "expected {1}"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.message.English(), c.english);
}

TEST(Message, ErrorsCarryTheMessageAndItsEnglish) {
  const zv::Error e(Message(MessageId::AtLine, 2, Message(MessageId::ClubPlaysItself)), "restricoes.txt", 2);
  EXPECT_STREQ(e.what(), "line 2: a club cannot play itself");
  EXPECT_EQ(e.message().id(), MessageId::AtLine);
  ASSERT_EQ(e.message().args().size(), 2u);
  EXPECT_EQ(e.message().args()[1].id(), MessageId::ClubPlaysItself);
  // A front end's own text is plain: no form words it.
  const zv::Error plain("no table keeping every rule was found in the time given");
  EXPECT_TRUE(plain.message().plain());
  EXPECT_STREQ(plain.what(), "no table keeping every rule was found in the time given");
}

TEST(Message, OtherFormsTakeTheEnglishsPlace) {
  const Message m(MessageId::MeetAgainInTurn, "Bahia", "Vasco", 1, 3);
  const std::string reversed = m.Text([](MessageId) { return std::string_view("{4}-{3}: {2}, {1}"); });
  EXPECT_EQ(reversed, "3-1: Vasco, Bahia");
}

TEST(Message, EncodingGivesTheSameMessageBack) {
  const Message cases[] = {
      Message(MessageId::Cancelled),
      Message(MessageId::OutsideText, "std::bad_array_new_length"),
      Message(MessageId::AtLine, 12, Message(MessageId::VenueElsewhere, "A:1/", "p3:x", 4, "B\nC")),
      Message::Plain(""),
      Message::Plain("m1/2:"),
  };
  for (const Message& m : cases) {
    const std::string line = m.Encode();
    Message back;
    ASSERT_TRUE(Message::Decode(line, &back)) << line;
    EXPECT_EQ(back.Encode(), line);
    EXPECT_EQ(back.English(), m.English());
    EXPECT_EQ(back.plain(), m.plain());
  }
}

TEST(Message, GarbledEncodingIsRefused) {
  const std::string good = Message(MessageId::RoundsBackwards, 5, 3).Encode();
  const std::string cases[] = {
      "",
      "the end-aware bound was not proven within its time",
      good.substr(0, good.size() - 1),  // cut short
      good + "p0:",                     // something after it
      "m99999/0:",                      // no such form
      "p5:abc",                         // text shorter than said
      "m0/1:q1:x",
      "p01:x",                          // one message, one encoding
  };
  for (const std::string& text : cases) {
    Message out = Message::Plain("kept");
    EXPECT_FALSE(Message::Decode(text, &out)) << text;
    EXPECT_EQ(out.English(), "kept");
  }
}

// A failure in the bound's child process reaches the parent as the same
// message, form and places, not as its English alone: no time at all for
// the end-aware bound proves nothing.
TEST(Message, ChildProcessFailureComesBackWhole) {
  const int n = 20;
  std::vector<std::vector<int32_t>> d(n, std::vector<int32_t>(n, 0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) d[i][j] = i == j ? 0 : 100 + (i * 37 + j * 53) % 900 + (i < j ? j - i : i - j);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) d[i][j] = d[j][i];
  zv::BoundProcess p(d, zv::BoundRules{}, zv::RelaxationJob::SeasonEnd, 0, false);
  ASSERT_TRUE(p.WaitUntil(zv::BoundProcess::Clock::time_point::max()));
  try {
    p.Result();
    ADD_FAILURE() << "a bound in no time";
  } catch (const zv::Error& e) {
    EXPECT_FALSE(e.message().plain());
    EXPECT_EQ(e.message().id(), MessageId::EndBoundNotProven);
    EXPECT_STREQ(e.what(), "the end-aware bound was not proven within its time");
  }
}

}  // namespace
