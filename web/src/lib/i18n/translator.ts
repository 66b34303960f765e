// One language's translator: message lookup with plural forms, and the shared formatting services
// bound to the language's locale.

import { fill, isPluralMessage, type Catalogue, type Message, type Params } from './catalogue';
import { formatDateRange } from './dates';
import { keysByEnglish, label } from './label';
import { nationName } from './nations';
import { localisedPath } from './paths';
import { pluralCategory } from './plural';
import {
  genderText,
  genderTexts,
  languageOf,
  weaponText,
  weaponTexts,
  type EventDetails,
  type Gender,
  type LanguageCode,
  type Weapon,
} from './vocabulary';

export interface CompetitionDays {
  starts: string;
  ends?: string | null;
}

export interface Translator {
  readonly code: LanguageCode;
  readonly locale: string;
  t(key: string, params?: Params): string;
  label(text: string, params?: Params): string;
  // A fixed English sentence the host words (a refusal, say) in the page's language, when the
  // catalogue has that very sentence; null when it has not.
  sentence(text: string): string | null;
  path<P extends string | null | undefined>(path: P): P extends string ? string : undefined;
  title(event: EventDetails): string;
  dates(competition: CompetitionDays): string;
  nameOf(code: string): string;
  readonly weapons: Readonly<Record<Weapon, string>>;
  readonly genders: Readonly<Record<Gender, string>>;
  ordinal(count: number): string;
}

export type Catalogues = Readonly<Partial<Record<string, Catalogue>>>;

function translatedTable<K extends string>(
  texts: Readonly<Record<K, string>>,
  translate: (text: string) => string,
): Record<K, string> {
  const table = {} as Record<K, string>;
  for (const key of Object.keys(texts) as K[]) table[key] = translate(texts[key]);
  return table;
}

// Own keys only: a key such as `constructor` must not find the object's prototype.
function messageOf(catalogue: Catalogue, key: string): Message | undefined {
  return Object.hasOwn(catalogue, key) ? catalogue[key] : undefined;
}

/** A translator over the given catalogues; `en` is the fallback for every missing message. */
export function createTranslator(code: string, catalogues: Catalogues): Translator {
  const language = languageOf(code);
  const english: Catalogue = catalogues.en ?? {};
  const own: Catalogue = catalogues[language.code] ?? english;
  const englishKeys = keysByEnglish(english);

  function t(key: string, params?: Params): string {
    let message = messageOf(own, key);
    let locale: string = language.locale;
    if (message === undefined) {
      message = messageOf(english, key);
      locale = languageOf('en').locale;
    }
    if (message === undefined) throw new Error(`Unknown message: ${key}`);
    if (!isPluralMessage(message)) return fill(message, params);
    const count = typeof params?.count === 'number' ? params.count : 0;
    const category = pluralCategory(locale, count, message.ordinal ? 'ordinal' : 'cardinal');
    return fill(message[category] ?? message.other, params);
  }

  const labelOf = (text: string, params?: Params) => label(t, englishKeys, text, params);

  return {
    code: language.code,
    locale: language.locale,
    t,
    label: labelOf,
    sentence: (text) => {
      // The host writes plain apostrophes where the catalogue has typographic ones.
      const key = englishKeys.get(text) ?? englishKeys.get(text.replaceAll("'", '\u2019'));
      return key === undefined ? null : t(key);
    },
    path: ((path: string | null | undefined) =>
      typeof path === 'string' ? localisedPath(path, language.code) : undefined) as Translator['path'],
    title: (event) =>
      t('category_gender_weapon_e3f036', {
        category: labelOf(event.category),
        gender: labelOf(genderText(event.gender)),
        weapon: labelOf(weaponText(event.weapon)),
      }),
    dates: (competition) =>
      formatDateRange(competition.starts, competition.ends || competition.starts, language.locale, (from, to) =>
        t('from_to_to_ba318c', { from, to }),
      ),
    nameOf: (nation) => nationName(nation, language.locale),
    get weapons() {
      return translatedTable(weaponTexts, labelOf);
    },
    get genders() {
      return translatedTable(genderTexts, labelOf);
    },
    ordinal: (count) => t('ordinal', { count }),
  };
}
