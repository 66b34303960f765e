import { describe, expect, test } from 'vitest';
import { translatorFor } from '$lib/i18n';
import { hallAddress, screenQuery } from './screen_address';

describe('screenQuery', () => {
  test.each([
    { screen: { pistes: ['1', '2', '3', '4'], mirror: true }, kiosk: true, query: '?pistes=1%2C2%2C3%2C4&mirror=1&kiosk=1' },
    { screen: { pistes: [] }, kiosk: true, query: '?kiosk=1' },
    { screen: { pistes: [], mirror: false }, kiosk: false, query: '' },
    { screen: { pistes: ['Final A', 'Rouge&Noir'] }, kiosk: false, query: '?pistes=Final+A%2CRouge%26Noir' },
  ])('$query', ({ screen, kiosk, query }) => {
    expect(screenQuery(screen, kiosk)).toBe(query);
    const parsed = new URLSearchParams(query);
    if (screen.pistes.length > 0) expect(parsed.get('pistes')).toBe(screen.pistes.join(','));
  });
});

describe('hallAddress', () => {
  const hall = { base: 'https://varnel.example', origin: 'http://127.0.0.1:8080', signedIn: true, slug: 'salle-nord' };
  test.each([
    { name: 'on the service, in English', setting: { ...hall, localised: translatorFor('en').path }, address: 'https://varnel.example/live/venue/salle-nord/pistes' },
    { name: 'in the language of the pages', setting: { ...hall, localised: translatorFor('fr').path }, address: 'https://varnel.example/fr/live/venue/salle-nord/pistes' },
    { name: "at the page's origin without a service", setting: { ...hall, base: null, localised: translatorFor('en').path }, address: 'http://127.0.0.1:8080/live/venue/salle-nord/pistes' },
    { name: 'none signed out', setting: { ...hall, signedIn: false, localised: translatorFor('en').path }, address: null },
    { name: 'none without a slug', setting: { ...hall, slug: '', localised: translatorFor('en').path }, address: null },
  ])('$name', ({ setting, address }) => {
    expect(hallAddress(setting)).toBe(address);
  });
});
