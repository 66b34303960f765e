import { describe, expect, test } from 'vitest';
import { translatorFor } from '$lib/i18n';
import { outcomeText } from './act_outcome';
import { say } from './message';

describe('what a person reads when an act was not carried out', () => {
  const french = translatorFor('fr');
  test.each([
    ['carried out', { done: true }, null],
    // The host's sentence with its plain apostrophe, as it sends it.
    [
      'a refusal the catalogue has',
      { done: false, refused: "This change can't be made: there is no such fencer in this event." },
      'Ce changement est impossible : ce tireur n’est pas inscrit à cette épreuve.',
    ],
    [
      'a refusal it has not',
      { done: false, refused: "This change can't be made: something new." },
      'Ce changement est impossible dans l’état actuel de l’épreuve.',
    ],
    ['what was typed', { done: false, problem: { key: 'format_hits_refused' } }, french.t('format_hits_refused')],
    ['a failed store', { done: false }, french.t('this_laptop_couldnt_3f25c8')],
  ])('%s', (_, outcome, shown) => {
    expect(outcomeText(french, outcome)).toBe(shown);
  });
});

test('a message whose values are messages is said whole in the page’s language', () => {
  const removed = { key: 'clash_removed_fencer' };
  const bout = { key: 'clash_pool_bout', values: { first: 'Ann LEE', second: removed } };
  expect(say(translatorFor('fr'), bout)).toBe('le match de poule entre Ann LEE et (tireur retiré depuis)');
  expect(say(translatorFor('en'), { key: 'clash_made_for', values: { count: 1 } })).toBe('made for 1 fencer');
  expect(say(translatorFor('en'), 'fixed text')).toBe('fixed text');
});
