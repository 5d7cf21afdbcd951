/*
 * Sends calls through a channel registry to a handler that answers one at once and keeps the other
 * for later, then calls a channel nobody handles. Every answer lands in one vector, so its order
 * and length show who was answered, with what and how often.
 */
#include "engine/src/runtime/channels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(ChannelRegistryTest, RoutesCallsAndAnswersOnceEvenLater) {
  ChannelRegistry channels;
  ChannelRegistry::Reply pending;
  channels.setHandler("window", [&](const std::string& method, const std::string& args,
                                    ChannelRegistry::Reply reply) {
    if (method == "echo") {
      reply(ChannelRegistry::Result::success(args));
    } else {
      // Moving the reply out keeps the call open after the handler returns.
      pending = std::move(reply);
    }
  });

  std::vector<std::string> answers;
  auto record = [&](const ChannelRegistry::Result& r) {
    answers.push_back((r.ok ? "ok " : "error ") + r.value);
  };
  channels.invoke("window", "echo", "{\"a\":1}", record);
  channels.invoke("window", "later", "{}", record);
  EXPECT_EQ(answers.size(), 1u);
  pending(ChannelRegistry::Result::success("true"));
  pending(ChannelRegistry::Result::error("twice"));  // ignored
  // Without a handler the caller still gets an error answer.
  channels.invoke("nobody", "show", "{}", record);

  EXPECT_EQ(answers, (std::vector<std::string>{"ok {\"a\":1}", "ok true",
                                               "error no handler on channel nobody"}));
  channels.setHandler("window", nullptr);
  EXPECT_FALSE(channels.hasHandler("window"));
}

}  // namespace
}  // namespace engine
