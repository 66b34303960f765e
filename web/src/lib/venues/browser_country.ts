// The country a new venue is proposed in: the region of the browser's language, completed to its
// likely region ("fr" is France), as a nation code; none when the language names no country.

import { iocFromIso } from '$lib/i18n';

export function countryOfLanguage(tag: string): string {
  try {
    const region = new Intl.Locale(tag).maximize().region;
    return region ? iocFromIso(region) : '';
  } catch {
    return '';
  }
}
