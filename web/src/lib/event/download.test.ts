import { describe, expect, it } from 'vitest';
import { downloadName } from './download';

describe('downloadName', () => {
  it.each([
    [{ category: 'Senior', gender: 'men', weapon: 'foil' }, 'csv', 'senior-mens-foil.csv'],
    [{ category: 'Under-14', gender: 'women', weapon: 'epee' }, 'xml', 'under-14-womens-epee.xml'],
    [{ category: 'Vétérans 50+', gender: 'mixed', weapon: 'sabre' }, 'csv', 'veterans-50-mixed-sabre.csv'],
    // the name is the event's slug, at most 60 characters, then the extension
    [{ category: 'A'.repeat(70), gender: 'men', weapon: 'foil' }, 'xml', `${'a'.repeat(60)}.xml`],
  ])('%o as %s is %s', (event, extension, name) => {
    expect(downloadName(event, extension)).toBe(name);
  });
});
