// What a person reads when an act of theirs was not carried out: why the event's rules refused it,
// what was wrong with what they typed, or that the laptop did not keep it. Each is a different
// matter to them: a refusal is no failed save.

import type { Translator } from '$lib/i18n';
import type { ActOutcome } from './event_contract';
import { say } from './message';

// null when the act was carried out.
export function outcomeText(tr: Translator, outcome: ActOutcome): string | null {
  if (outcome.done) return null;
  if (outcome.refused !== undefined) return tr.sentence(outcome.refused) ?? tr.t('refused_as_event_stands');
  if (outcome.problem !== undefined) return say(tr, outcome.problem);
  return tr.t('this_laptop_couldnt_3f25c8');
}
