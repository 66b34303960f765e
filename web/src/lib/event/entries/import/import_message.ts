// The sentence an import leaves behind, from what the host says it wrote.

import type { ImportTold } from '../../event_contract';

type Translate = (key: string, params?: Record<string, string | number>) => string;

const namesShown = 4;

// The first four names, then " and N more".
export function nameList(names: readonly string[], t: Translate): string {
  const shown = names.slice(0, namesShown).join(', ');
  const more = names.length - namesShown;
  return more > 0 ? shown + t('and_value1_more_77c14b', { value1: more }) : shown;
}

export function importMessage(told: ImportTold, t: Translate): string {
  let text = t('added_value1_value2_102125_plural', { count: told.added.length, value1: told.added.length });
  if (told.changed.length > 0)
    text += t('changed_value1_value2_66844f', { value1: told.changed.length, value2: nameList(told.changed, t) });
  text +=
    told.same.length > 0
      ? t('value1_already_entered_06df54', { value1: told.same.length, value2: nameList(told.same, t) })
      : '.';
  if (told.doubtful.length > 0) text += t('value1_to_check_a01f7e', { value1: told.doubtful.length });
  if (told.notRead.length > 0) {
    const headings = told.notRead.map((heading) => `“${heading}”`).join(', ');
    text += t('not_read_the_38a33e_plural', { count: told.notRead.length, value2: headings });
  }
  return text;
}
