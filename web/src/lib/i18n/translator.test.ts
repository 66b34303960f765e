// What the shared cases cannot hold: the kept translators, the catalogues read from i18n/, the
// translated vocabulary tables and the nation choice list.

import { describe, expect, it } from 'vitest';
import cases from '../../../../tests/i18n/translator_cases.json';
import type { Catalogue } from './catalogue';
import { languageFromBrowser, languages, nationList, translatorFor } from './index';
import { createTranslator, type Catalogues } from './translator';

describe('translatorFor', () => {
  it('keeps one translator per language and gives English for unknown codes', () => {
    expect(translatorFor('fr')).toBe(translatorFor('fr'));
    expect(translatorFor('xx')).toBe(translatorFor('en'));
    expect(languages.map(({ code }) => translatorFor(code).locale)).toEqual(languages.map(({ locale }) => locale));
  });

  it.each([
    ['fr-CA', 'fr'],
    ['pt-BR', 'pt'],
    ['ZH-hans', 'zh'],
    ['sv-SE', 'en'],
    [undefined, 'en'],
  ])('picks the language of the browser language %s', (tag, code) => expect(languageFromBrowser(tag)).toBe(code));

  const files = import.meta.glob<{ default: Catalogue }>('../../../../i18n/*.json', { eager: true });
  const present = Object.entries(files)
    .map(([file, module]) => [file.replace(/^.*\/|\.json$/g, ''), module.default] as const)
    .filter(([code]) => languages.some((language) => language.code === code));

  it.each(present)('speaks the %s catalogue of i18n/', (code, catalogue) => {
    const translator = translatorFor(code);
    for (const [key, message] of Object.entries(catalogue)) {
      // Templates without placeholders read back as written; the rest is the shared cases' business.
      if (typeof message === 'string' && !message.includes('{')) expect(translator.t(key), key).toBe(message);
    }
  });
});

describe('vocabulary', () => {
  it('translates the weapon and gender tables through the labels', () => {
    const french = createTranslator('fr', cases.catalogues as unknown as Catalogues);
    expect(french.weapons).toEqual({ foil: 'Fleuret', epee: 'Épée', sabre: 'Sabre' });
    expect(french.genders).toEqual({ men: 'Hommes', women: 'Dames', mixed: 'Mixed' });
  });
});

describe('nationList', () => {
  const list = nationList();
  const names = list.map((nation) => nation.name);

  it('lists every nation once by its English name', () => {
    expect(list).toHaveLength(207);
    expect(new Set(names).size).toBe(207);
    expect(list).toContainEqual({ code: 'GBR', name: 'United Kingdom' });
    expect(list).toContainEqual({ code: 'KOS', name: 'Kosovo' });
  });

  it('sorts accented names among their letters', () => {
    expect(names.indexOf('Costa Rica')).toBeLessThan(names.indexOf('Côte d’Ivoire'));
    expect(names.indexOf('Côte d’Ivoire')).toBeLessThan(names.indexOf('Croatia'));
    expect(names[0]).toBe('Afghanistan');
  });

  it('hands out copies, so a page cannot change the next one’s list', () => {
    nationList()[0].name = 'changed';
    expect(nationList()[0].name).toBe('Afghanistan');
  });
});
