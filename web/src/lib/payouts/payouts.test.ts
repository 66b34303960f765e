import { describe, expect, test } from 'vitest';
import { countries, currencies, currencyOf, isGoneFailure, placeOf, readPayoutPage, readPayouts } from './payouts';

describe('country and currency table', () => {
  test.each([
    ['GB', 'gbp'],
    ['CH', 'chf'],
    ['GR', 'eur'],
    ['SG', 'sgd'],
    ['XX', 'gbp'],
    ['ch', 'gbp'],
    ['', 'gbp'],
  ])('%s pays out in %s', (country, currency) => {
    expect(currencyOf(country)).toBe(currency);
  });

  test('offers every country, and each currency once in order of first appearance', () => {
    expect(countries).toHaveLength(24);
    expect(currencies).toEqual([
      'gbp', 'eur', 'chf', 'sek', 'nok', 'dkk', 'pln', 'huf', 'usd', 'cad', 'aud', 'nzd', 'jpy', 'sgd',
    ]);
  });

  test('shows where an account is and its currency in capitals', () => {
    expect(placeOf({ country: 'CH', currency: 'chf' })).toBe('CH · CHF');
  });
});

describe('reading answers', () => {
  test('keeps the payouts it can show and never claims readiness it was not told', () => {
    const answer = {
      payouts: [
        { id: 'a', name: 'Club', country: 'GB', currency: 'gbp', stripeReady: true, stripeAccount: true },
        { id: 'b', name: 'Other', country: 'FR', currency: 'eur', stripeReady: 'yes' },
        { name: 'no id' },
        null,
      ],
    };
    expect(readPayouts(answer).map(({ id, stripeReady, stripeAccount }) => [id, stripeReady, stripeAccount])).toEqual([
      ['a', true, true],
      ['b', false, false],
    ]);
    expect(readPayouts({ payouts: 'x' })).toEqual([]);
    expect(readPayouts(null)).toEqual([]);
  });

  test('reads an account page with its flags, or nothing without an account', () => {
    const payout = { id: 'a', name: 'Club', country: 'CH', currency: 'chf' };
    expect(readPayoutPage({ payout, stripeStub: true })).toMatchObject({ stripeOn: false, stripeStub: true });
    expect(readPayoutPage({ stripeOn: true })).toBeNull();
    expect(readPayoutPage([payout])).toBeNull();
  });

  test.each([
    [new Error('This device answered 404'), true],
    [new Error('The online service couldn’t do this just now (error 404). Try again in a moment.'), true],
    [new Error('オンラインサービスが今は処理できませんでした（エラー 404）。'), true],
    [new Error('The online service couldn’t do this just now (error 500). Try again in a moment.'), false],
    [new Error('There’s no connection to the online service, so this can’t be done now.'), false],
    ['This device answered 4040', false],
  ])('a read failing with %s is gone: %s', (failure, gone) => {
    expect(isGoneFailure(failure)).toBe(gone);
  });
});
