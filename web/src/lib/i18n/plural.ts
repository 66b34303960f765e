// Plural categories from the platform's locale data; one rules object per locale and kind, kept.

export type PluralKind = 'cardinal' | 'ordinal';

const rulesByLocale = new Map<string, Intl.PluralRules>();

export function pluralCategory(locale: string, count: number, kind: PluralKind): Intl.LDMLPluralRule {
  const cacheKey = `${locale}/${kind}`;
  let rules = rulesByLocale.get(cacheKey);
  if (!rules) {
    rules = new Intl.PluralRules(locale, { type: kind });
    rulesByLocale.set(cacheKey, rules);
  }
  return rules.select(count);
}
