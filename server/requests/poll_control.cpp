#include "server/requests/poll_control.h"

#include "server/line/pol_thread.h"

namespace till {

void PolThreadControl::AddEcr(int ecrNo) { thread_.AddEcr(ecrNo); }
void PolThreadControl::RemoveEcr(int ecrNo) { thread_.RemoveEcr(ecrNo); }
void PolThreadControl::StartNoise() { thread_.StartNoise(); }
void PolThreadControl::StopNoise() { thread_.StopNoise(); }
void PolThreadControl::SetInLineCommand(std::string_view text) { thread_.SetInLineCommand(text); }
void PolThreadControl::SetOnLineAnswer(std::string_view text) { thread_.SetOnLineAnswer(text); }
void PolThreadControl::SkipAnswer() { thread_.SkipAnswer(); }

}  // namespace till
