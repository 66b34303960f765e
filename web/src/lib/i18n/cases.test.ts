// The translator cases shared with the host's tests; see tests/i18n/translator_cases.json.

import { describe, expect, it } from 'vitest';
import cases from '../../../../tests/i18n/translator_cases.json';
import type { Catalogue, Params } from './catalogue';
import { formatDateRange } from './dates';
import { isIsoDate } from './dates';
import { suggestEmail } from './email';
import { translatorFor } from './index';
import { flagOf, iocFromIso, nationName } from './nations';
import { slugify } from './slug';
import { createTranslator, type Catalogues } from './translator';
import { englishTitle, type EventDetails } from './vocabulary';

const catalogues = cases.catalogues as unknown as Catalogues;
const fixture = (lang: string) => createTranslator(lang, catalogues);

interface Outcome {
  expect?: unknown;
  error?: string;
}

function check(outcome: Outcome, run: () => unknown) {
  if (outcome.error !== undefined) expect(run).toThrowError(new Error(outcome.error));
  else expect(run()).toEqual(outcome.expect);
}

describe('t', () => {
  it.each(cases.t.map((row) => [`${row.lang} ${row.key} ${JSON.stringify(row.params ?? null)}`, row]))('%s', (_, row) =>
    check(row, () => fixture(row.lang).t(row.key, row.params as Params | undefined)),
  );
});

describe('ordinal', () => {
  it.each(cases.ordinal.map((row) => [row.lang, row]))('%s', (_, row) => {
    const translator = fixture(row.lang);
    expect(row.counts.map((count) => translator.ordinal(count))).toEqual(row.expect);
  });
});

describe('label', () => {
  it.each(cases.label.map((row) => [`${row.lang} ${row.text}`, row]))('%s', (_, row) =>
    check(row, () => fixture(row.lang).label(row.text, row.params as Params | undefined)),
  );
});

describe('title', () => {
  it.each(cases.title.map((row) => [`${row.lang} ${JSON.stringify(row.event)}`, row]))('%s', (_, row) => {
    expect(fixture(row.lang).title(row.event as EventDetails)).toBe(row.expect);
    expect(englishTitle(row.event as EventDetails)).toBe(row.english);
  });
});

describe('path', () => {
  it.each(cases.path.map((row) => [`${row.lang} ${row.path}`, row]))('%s', (_, row) =>
    expect(fixture(row.lang).path(row.path)).toBe(row.expect ?? undefined),
  );
});

describe('shared formatting', () => {
  it.each(cases.slugify.map((row) => [row.text, row]))('slugify %s', (_, row) => expect(slugify(row.text)).toBe(row.expect));
  it.each(cases.flagOf.map((row) => [row.code, row]))('flagOf "%s"', (_, row) => expect(flagOf(row.code)).toBe(row.expect));
  it.each(cases.iocFromIso.map((row) => [row.iso, row]))('iocFromIso "%s"', (_, row) =>
    expect(iocFromIso(row.iso)).toBe(row.expect),
  );
  it.each(cases.nationName.map((row) => [`${row.code} ${row.locale}`, row]))('nationName %s', (_, row) =>
    expect(nationName(row.code, row.locale)).toBe(row.expect),
  );
  it.each(cases.suggestEmail.map((row) => [row.address, row]))('suggestEmail "%s"', (_, row) =>
    expect(suggestEmail(row.address)).toBe(row.expect ?? undefined),
  );
  it.each(cases.isIsoDate.map((row) => [row.text, row]))('isIsoDate "%s"', (_, row) =>
    expect(isIsoDate(row.text)).toBe(row.expect),
  );
  it.each(cases.dates.map((row) => [`${row.lang ?? row.locale} ${row.starts} ${row.ends}`, row]))('dates %s', (_, row) => {
    const text = row.lang
      ? fixture(row.lang).dates({ starts: row.starts, ends: row.ends })
      : formatDateRange(row.starts, row.ends as string, row.locale);
    expect(text).toBe(row.expect);
  });
});

const realFiles = import.meta.glob<{ default: Catalogue }>('../../../../i18n/en.json', { eager: true });
const hasEnglish = Object.keys(realFiles).length > 0;

describe.skipIf(!hasEnglish)('the English catalogue', () => {
  const real = cases.realEnglish;
  const english = translatorFor('en');

  it('holds every message the translator builds texts with', () => {
    const catalogue = Object.values(realFiles)[0].default;
    expect(real.keys.filter((key) => !(key in catalogue))).toEqual([]);
  });
  it.each(real.t.map((row) => [row.key, row]))('t %s', (_, row) =>
    expect(english.t(row.key, row.params as Params | undefined)).toBe(row.expect),
  );
  it('ordinals', () => expect(real.ordinal.counts.map((count) => english.ordinal(count))).toEqual(real.ordinal.expect));
  it.each(real.title.map((row) => [JSON.stringify(row.event), row]))('title %s', (_, row) =>
    expect(english.title(row.event as EventDetails)).toBe(row.expect),
  );
});
