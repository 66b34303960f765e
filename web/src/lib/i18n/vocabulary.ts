// The languages of the pages and the small vocabulary of an event's details.

export const languages = [
  { code: 'en', name: 'English', locale: 'en-GB' },
  { code: 'es', name: 'Español', locale: 'es' },
  { code: 'fr', name: 'Français', locale: 'fr' },
  { code: 'it', name: 'Italiano', locale: 'it' },
  { code: 'ja', name: '日本語', locale: 'ja' },
  { code: 'de', name: 'Deutsch', locale: 'de' },
  { code: 'nl', name: 'Nederlands', locale: 'nl' },
  { code: 'hu', name: 'Magyar', locale: 'hu' },
  { code: 'pt', name: 'Português', locale: 'pt-PT' },
  { code: 'zh', name: '中文', locale: 'zh' },
  { code: 'pl', name: 'Polski', locale: 'pl' },
  { code: 'ru', name: 'Русский', locale: 'ru' },
] as const;

export type Language = (typeof languages)[number];
export type LanguageCode = Language['code'];

export function isLanguageCode(code: string): code is LanguageCode {
  return languages.some((language) => language.code === code);
}

/** The language itself when it is one of ours, else English: `languageOf('xx')` is `en`. */
export function languageOf(code: string): Language {
  return languages.find((language) => language.code === code) ?? languages[0];
}

/** The language for a browser's language tag, by its first two letters: `fr-CA` gives `fr`. */
export function languageFromBrowser(tag: string | undefined | null): LanguageCode {
  return languageOf((tag ?? '').slice(0, 2).toLowerCase()).code;
}

export const weaponTexts = { foil: 'Foil', epee: 'Épée', sabre: 'Sabre' } as const;
export const genderTexts = { men: 'Men’s', women: 'Women’s', mixed: 'Mixed' } as const;
/** Age categories in the order they are offered. */
export const categories = [
  'Senior',
  'Under 10',
  'Under 12',
  'Under 14',
  'Under 16',
  'Cadet',
  'Junior',
  'Under 23',
  'Veteran',
] as const;

export type Weapon = keyof typeof weaponTexts;
export type Gender = keyof typeof genderTexts;

export interface EventDetails {
  weapon: string;
  gender: string;
  category: string;
}

/** The English text of a weapon value; an unknown value is its own text. */
export function weaponText(weapon: string): string {
  return Object.hasOwn(weaponTexts, weapon) ? weaponTexts[weapon as Weapon] : weapon;
}

/** The English text of a gender value; an unknown value is its own text. */
export function genderText(gender: string): string {
  return Object.hasOwn(genderTexts, gender) ? genderTexts[gender as Gender] : gender;
}

/** `englishTitle({category: 'Senior', gender: 'men', weapon: 'foil'})` is "Senior Men’s Foil". */
export function englishTitle(event: EventDetails): string {
  return `${event.category} ${genderText(event.gender)} ${weaponText(event.weapon)}`;
}
