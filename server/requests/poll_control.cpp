/*
 * Each call loads the attached TPolThread atomically and forwards to it, and does nothing while
 * none is attached. The poll-list and noise calls also do nothing while the line is held. The
 * three line-text calls below forward either way.
 */
#include "server/requests/poll_control.h"

#include "server/line/pol_thread.h"

namespace till::hub {

void PolThreadControl::AddEcr(int ecrNo) {
  if (held_.load()) return;
  if (TPolThread* t = thread_.load()) t->AddEcr(ecrNo);
}
void PolThreadControl::RemoveEcr(int ecrNo) {
  if (held_.load()) return;
  if (TPolThread* t = thread_.load()) t->RemoveEcr(ecrNo);
}
void PolThreadControl::StartNoise() {
  if (held_.load()) return;
  if (TPolThread* t = thread_.load()) t->StartNoise();
}
void PolThreadControl::StopNoise() {
  if (held_.load()) return;
  if (TPolThread* t = thread_.load()) t->StopNoise();
}
void PolThreadControl::SetInLineCommand(std::string_view text) {
  if (TPolThread* t = thread_.load()) t->SetInLineCommand(text);
}
void PolThreadControl::SetOnLineAnswer(std::string_view text) {
  if (TPolThread* t = thread_.load()) t->SetOnLineAnswer(text);
}
void PolThreadControl::SkipAnswer() {
  if (TPolThread* t = thread_.load()) t->SkipAnswer();
}

}  // namespace till::hub
