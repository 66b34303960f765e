import { describe, expect, it } from 'vitest';
import { translatorFor } from '$lib/i18n';
import { say } from './message';

describe('say', () => {
  it.each([
    ['fixed English', 'As the engine wrote it', 'en', 'As the engine wrote it'],
    ['a plain key', { key: 'pools_d46fbd' }, 'en', 'Pools'],
    [
      'a message inside a message',
      { key: 'draw_value1_831f85', values: { value1: { key: 'round_value1_c8a753', values: { value1: 2 } } } },
      'en',
      'Draw round 2',
    ],
    [
      'a list joined by a message, with a nation in the page’s language',
      {
        key: 'seeding_by',
        values: {
          value1: { list: [{ key: 'ranking_source_fie' }, { nation: 'GER' }], join: { key: 'seeding_then' } },
          value2: 3,
          value3: 9,
        },
      },
      'fr',
      translatorFor('fr').t('seeding_by', {
        value1: `${translatorFor('fr').t('ranking_source_fie')}${translatorFor('fr').t('seeding_then')}Allemagne`,
        value2: 3,
        value3: 9,
      }),
    ],
    [
      'a plural chosen by its count',
      { key: 'value1_value2_moved_bcd21f_plural', values: { value1: 2, count: 2 } },
      'en',
      '2 fencers were moved to keep clubmates apart',
    ],
  ] as const)('%s', (_, message, lang, expected) => {
    expect(say(translatorFor(lang), message)).toBe(expected);
  });
});
