// What the link list needs to know about its items, kept apart from the markup so it can be
// checked without a page.

export interface LinkItem {
  href: string;
  label: string;
  // A short symbol shown before the label; screen readers skip it, the label says it all.
  icon?: string;
  current?: boolean;
}

export type LinkListVariant = 'choices' | 'tabs';

// The list's classes: the variant's own class, and `columns` when a column count is given.
export function linkListClasses(variant: LinkListVariant, columns: number | undefined): string {
  const classes = [variant === 'tabs' ? 'browse-tabs' : 'choice-links'];
  if (columns !== undefined && columns > 0) classes.push('columns');
  return classes.join(' ');
}

// A path is the current page's when the current path ends with it, so `/competitions/new` is
// current both as given and under a language prefix.
export function isCurrentPath(current: string, href: string): boolean {
  const path = href.split(/[?#]/, 1)[0] ?? '';
  if (path === '') return false;
  const trimmed = (text: string) => (text.length > 1 && text.endsWith('/') ? text.slice(0, -1) : text);
  return trimmed(current).endsWith(trimmed(path));
}
