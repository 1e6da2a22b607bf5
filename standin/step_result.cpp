/*
 * Packs what was recorded during a step into one result. A refused step is finished the same way,
 * so it also takes whatever had gathered until then.
 */
#include "standin/step_result.h"

namespace standin {

StepResult FinishStep(const std::string& what, Module& module) {
    StepResult step;
    step.what = what;
    step.wheels = TakeFollowed();
    step.journal = TakeJournal();
    step.controlAfter = module.IsControlActive();
    return step;
}

StepResult RefusedStep(const std::string& what, const std::string& why, Module& module) {
    StepResult step = FinishStep(what, module);
    step.instead = why;
    return step;
}

}  // namespace standin
