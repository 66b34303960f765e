import { expect, test } from 'vitest';
import { countryOfLanguage } from './browser_country';

test.each([
  ['en-GB', 'GBR'],
  ['fr', 'FRA'],
  ['de-CH', 'SUI'],
  ['pt-BR', 'BRA'],
  ['', ''],
  ['not a tag', ''],
])('%s is in %s', (tag, country) => {
  expect(countryOfLanguage(tag)).toBe(country);
});
