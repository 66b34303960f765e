// The pages' translator: one per language, built on first use and kept for the page's life.

import type { Catalogue } from './catalogue';
import { createTranslator, type Catalogues, type Translator } from './translator';
import { isLanguageCode, languageOf } from './vocabulary';

export type { Catalogue, Message, Params, PluralMessage } from './catalogue';
export type { CompetitionDays, Translator } from './translator';
export type { EventDetails, Gender, Language, LanguageCode, Weapon } from './vocabulary';
export { createTranslator } from './translator';
export {
  categories,
  englishTitle,
  genderTexts,
  languageFromBrowser,
  languages,
  weaponTexts,
} from './vocabulary';
export { formatDateRange, formatDay, isIsoDate } from './dates';
export { countryOfLanguage, flagOf, iocFromIso, nationList, nationName, nations } from './nations';
export { slugify } from './slug';
export { commonDomains, suggestEmail } from './email';
export { localisedPath } from './paths';

// Every catalogue in the repository's i18n folder; a language without its file falls back to English.
const files = import.meta.glob<{ default: Catalogue }>('../../../../i18n/*.json', { eager: true });

const catalogues: Catalogues = Object.fromEntries(
  Object.entries(files)
    .map(([file, module]) => [file.replace(/^.*\/|\.json$/g, ''), module.default] as const)
    .filter(([code]) => isLanguageCode(code)),
);

const translators = new Map<string, Translator>();

/** `translatorFor('fr').t('sign_in_bfd402')`; an unknown code gives the English translator. */
export function translatorFor(lang: string): Translator {
  const code = languageOf(lang).code;
  let translator = translators.get(code);
  if (!translator) {
    translator = createTranslator(code, catalogues);
    translators.set(code, translator);
  }
  return translator;
}
