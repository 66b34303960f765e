// Payout accounts as the online service answers them, and the country → currency table of the
// new-account form. The service owns the accounts; the pages only read these answers.

export interface Payout {
  id: string;
  name: string;
  // Two-letter country code, upper case.
  country: string;
  // Three-letter currency code, lower case.
  currency: string;
  // The connected provider account can take payments.
  stripeReady: boolean;
  // A provider account has been made for it (its setup may still be unfinished).
  stripeAccount: boolean;
}

export interface PayoutPage {
  payout: Payout;
  // Both false: card payments are not available on the service.
  stripeOn: boolean;
  stripeStub: boolean;
}

// In the order the form offers them; the first is the default.
export const countryCurrencies: readonly (readonly [country: string, currency: string])[] = [
  ['GB', 'gbp'],
  ['IE', 'eur'],
  ['FR', 'eur'],
  ['DE', 'eur'],
  ['IT', 'eur'],
  ['ES', 'eur'],
  ['NL', 'eur'],
  ['BE', 'eur'],
  ['AT', 'eur'],
  ['PT', 'eur'],
  ['FI', 'eur'],
  ['GR', 'eur'],
  ['CH', 'chf'],
  ['SE', 'sek'],
  ['NO', 'nok'],
  ['DK', 'dkk'],
  ['PL', 'pln'],
  ['HU', 'huf'],
  ['US', 'usd'],
  ['CA', 'cad'],
  ['AU', 'aud'],
  ['NZ', 'nzd'],
  ['JP', 'jpy'],
  ['SG', 'sgd'],
];

export const countries: readonly string[] = countryCurrencies.map(([country]) => country);

// Each currency once, in order of first appearance.
export const currencies: readonly string[] = [...new Set(countryCurrencies.map(([, currency]) => currency))];

export const defaultCountry = 'GB';

// The currency a country pays out in; pounds for a code the table does not know.
export function currencyOf(country: string): string {
  return countryCurrencies.find(([code]) => code === country)?.[1] ?? 'gbp';
}

// "CH · CHF": where the account is and what it is paid in.
export function placeOf(payout: Pick<Payout, 'country' | 'currency'>): string {
  return `${payout.country} · ${payout.currency.toUpperCase()}`;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// A payout from an answer, or null when it lacks what the pages show. Flags that are not true
// read as false, so a half-known status never claims the account is ready.
export function readPayout(value: unknown): Payout | null {
  if (!isRecord(value) || typeof value.id !== 'string' || typeof value.name !== 'string') return null;
  return {
    id: value.id,
    name: value.name,
    country: typeof value.country === 'string' ? value.country : '',
    currency: typeof value.currency === 'string' ? value.currency : '',
    stripeReady: value.stripeReady === true,
    stripeAccount: value.stripeAccount === true,
  };
}

// The list of a `/payouts` answer; entries that cannot be shown are left out.
export function readPayouts(answer: unknown): Payout[] {
  if (!isRecord(answer) || !Array.isArray(answer.payouts)) return [];
  return answer.payouts.map(readPayout).filter((payout): payout is Payout => payout !== null);
}

export function readPayoutPage(answer: unknown): PayoutPage | null {
  const payout = isRecord(answer) ? readPayout(answer.payout) : null;
  if (!payout || !isRecord(answer)) return null;
  return { payout, stripeOn: answer.stripeOn === true, stripeStub: answer.stripeStub === true };
}

// A read the service refused because the record is not there (for this account). The host
// words a failed status in the page's language with the status as a number (the device's own as
// "… answered 404"); no other failure text holds a number. A cached answer would have been given
// instead.
export function isGoneFailure(failure: unknown): boolean {
  const text = failure instanceof Error ? failure.message : String(failure);
  return /(^|\D)404(\D|$)/.test(text);
}
