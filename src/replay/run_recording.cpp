#include "replay/run_recording.h"

#include "platform/core/runtime.h"
#include "progress/score_manager.h"

namespace game {

void RunRecording::Started() { engine::GameRecorder().BeginRun(0); }

void RunRecording::Ended(const std::string& endedBy) {
  const _ScoreManager* score = _ScoreManager::Instance;
  engine::GameRecorder().EndRun(score ? score->_Score : 0, score ? score->_DistanceCovered : 0,
                                endedBy);
}

}  // namespace game
