// Links to the online service's public pages carry the reader's language as a path prefix.

import { languages, type LanguageCode } from './vocabulary';

const publicSegments = new Set([
  '', 'live', 'archive', 'fencers', 'rankings', 'clubs', 'nations', 'ratings', 'hands', '2026',
  'run', 'search', 'vs', 'watch', 'contact', 'privacy', 'terms',
]);

const languagePrefix = new RegExp(`^/(${languages.map((language) => language.code).join('|')})(?=[/?#]|$)`);

/**
 * `localisedPath('/live/abc', 'fr')` is `/fr/live/abc`; any other path (the pages' own routes,
 * relative or protocol-relative addresses) comes back as it was.
 */
export function localisedPath(path: string, language: LanguageCode): string {
  if (!path.startsWith('/') || path.startsWith('//')) return path;
  let rest = path;
  const prefix = languagePrefix.exec(path);
  if (prefix) {
    rest = path.slice(prefix[0].length);
    if (!rest.startsWith('/')) rest = `/${rest}`;
  }
  const end = rest.search(/[?#]/);
  const pathname = end < 0 ? rest : rest.slice(0, end);
  const firstSegment = pathname.split('/')[1];
  if (!publicSegments.has(firstSegment)) return path;
  if (language === 'en') return rest;
  return `/${language}${pathname === '/' ? rest.slice(1) : rest}`;
}
