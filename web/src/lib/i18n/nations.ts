// Nations are stored by their IOC code; flags and region names come from the ISO code of the same
// country. The table is shared with the host (i18n/nations.json), so both sides agree on it.

import table from '../../../../i18n/nations.json';

export const nations: ReadonlyArray<readonly [ioc: string, iso: string]> = table as [string, string][];

const isoByIoc = new Map(nations.map(([ioc, iso]) => [ioc, iso]));

function isoOf(code: string): string | undefined {
  return isoByIoc.get(code.trim().toUpperCase());
}

const regionalIndicatorA = 0x1f1e6;

/** `flagOf(' gbr')` is 🇬🇧; a code not in the table has no flag (empty text). */
export function flagOf(code: string): string {
  const iso = isoOf(code);
  if (!iso) return '';
  return String.fromCodePoint(...[...iso].map((letter) => regionalIndicatorA + letter.charCodeAt(0) - 65));
}

const regionNames = new Map<string, Intl.DisplayNames>();

/** The nation's name in the locale: `nationName('GER', 'fr')` is "Allemagne". */
export function nationName(code: string, locale = 'en-GB'): string {
  const iso = isoOf(code);
  if (!iso) return code;
  let names = regionNames.get(locale);
  if (!names) {
    names = new Intl.DisplayNames(locale, { type: 'region', fallback: 'none' });
    regionNames.set(locale, names);
  }
  return names.of(iso) ?? code;
}

export interface NationChoice {
  code: string;
  name: string;
}

let choices: NationChoice[] | undefined;

/** Every nation once, by English name in collation order, for a choice list. */
export function nationList(): NationChoice[] {
  if (!choices) {
    const codeByName = new Map<string, string>();
    for (const [ioc] of nations) codeByName.set(nationName(ioc, 'en-GB'), ioc);
    const collator = new Intl.Collator('en-GB');
    choices = [...codeByName]
      .map(([name, code]) => ({ code, name }))
      .sort((left, right) => collator.compare(left.name, right.name));
  }
  return choices.map((choice) => ({ ...choice }));
}

/** `iocFromIso('de')` is `GER`; empty text when no nation has that ISO code. */
export function iocFromIso(iso: string): string {
  const wanted = iso.trim().toUpperCase();
  return nations.find(([, nationIso]) => nationIso === wanted)?.[0] ?? '';
}

// The nation a browser language tag's region names; a tag without one gets its likely region
// ("fr" is French as spoken in France). Empty when there is none. New competitions and venues
// are proposed in it.
export function countryOfLanguage(tag: string): string {
  try {
    const region = new Intl.Locale(tag).maximize().region;
    return region ? iocFromIso(region) : '';
  } catch {
    return '';
  }
}
