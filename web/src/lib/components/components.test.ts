import { describe, expect, test } from 'vitest';
import { isCurrentPath, linkListClasses } from './link_list';
import { medalOf } from './place';

describe('link list', () => {
  test.each([
    ['choices', undefined, 'choice-links'],
    ['tabs', undefined, 'browse-tabs'],
    ['choices', 3, 'choice-links columns'],
    ['tabs', 0, 'browse-tabs'],
  ] as const)('%s with %s columns has classes %s', (variant, columns, classes) => {
    expect(linkListClasses(variant, columns)).toBe(classes);
  });

  test.each([
    ['/competitions', '/competitions', true],
    ['/fr/competitions', '/competitions', true],
    ['/competitions/', '/competitions', true],
    ['/competitions/new', '/competitions', false],
    ['/competitions', '/competitions/new', false],
    ['/competitions/abc', '/competitions/abc#events', true],
    ['/competitions', '', false],
    ['/competitions', '#events', false],
  ])('%s is the page of %s: %s', (current, href, expected) => {
    expect(isCurrentPath(current, href)).toBe(expected);
  });
});

describe('place badge', () => {
  test.each([
    [1, 'gold'],
    [2, 'silver'],
    [3, 'bronze'],
    [4, undefined],
    [0, undefined],
    [-1, undefined],
    [1.5, undefined],
    [null, undefined],
  ])('place %s is %s', (place, medal) => {
    expect(medalOf(place)).toBe(medal);
  });
});
