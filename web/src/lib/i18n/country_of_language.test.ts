import { expect, test } from 'vitest';
import { countryOfLanguage } from './nations';

test.each([
  ['en-GB', 'GBR'],
  ['fr', 'FRA'],
  ['de-CH', 'SUI'],
  ['de-AT', 'AUT'],
  ['ja', 'JPN'],
  ['pt-BR', 'BRA'],
  ['', ''],
  ['not a tag', ''],
])('%s is in %s', (tag, country) => {
  expect(countryOfLanguage(tag)).toBe(country);
});
