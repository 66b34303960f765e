// The short texts of an event row and of a person on the competition page.

import { suggestEmail, type Translator } from '$lib/i18n';
import type { EventProgress, Person } from './records';

export function progressText(progress: EventProgress | null | undefined, tr: Translator): string | undefined {
  if (!progress) return undefined;
  if (progress.over) return tr.t('progress_over');
  if (typeof progress.ready === 'number') return tr.t('progress_elimination', { value1: progress.ready });
  const pools = progress.pools;
  if (pools) {
    const round = pools.round > 1 ? ` ${pools.round}` : '';
    return tr.t('progress_pools', { value1: round, value2: pools.fenced, value3: pools.bouts });
  }
  return tr.t('value1_here_of_915109', { value1: progress.here, value2: progress.entered });
}

// A bounced invitation first; otherwise, before the person has signed in, a likely typo.
export function mailNote(person: Person, tr: Translator): string | undefined {
  if (person.lost) return tr.t('the_email_to_ec7ce9');
  if (person.name) return undefined;
  const suggestion = suggestEmail(person.email);
  return suggestion ? tr.t('did_you_mean_d84abc', { value1: suggestion }) : undefined;
}
