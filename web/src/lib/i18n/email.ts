// A gentle check for mistyped mail domains when someone is invited by e-mail.

export const commonDomains = [
  'gmail.com',
  'googlemail.com',
  'yahoo.com',
  'yahoo.co.uk',
  'hotmail.com',
  'hotmail.co.uk',
  'outlook.com',
  'live.com',
  'live.co.uk',
  'icloud.com',
  'btinternet.com',
  'sky.com',
  'mail.com',
  'example.com',
] as const;

/**
 * 0 for equal texts, 1 when one replaced, removed or swapped character at their first
 * difference makes them equal, else 2 (farther is never needed).
 */
export function editDistanceUpToTwo(left: string, right: string): 0 | 1 | 2 {
  if (left === right) return 0;
  if (Math.abs(left.length - right.length) > 1) return 2;
  let at = 0;
  while (at < left.length && at < right.length && left[at] === right[at]) at += 1;
  const replaced = left.slice(at + 1) === right.slice(at + 1);
  const removedFromLeft = left.slice(at + 1) === right.slice(at);
  const removedFromRight = left.slice(at) === right.slice(at + 1);
  const swapped =
    left[at] === right[at + 1] && left[at + 1] === right[at] && left.slice(at + 2) === right.slice(at + 2);
  return replaced || removedFromLeft || removedFromRight || swapped ? 1 : 2;
}

/** `suggestEmail('ann@gmial.com')` is `ann@gmail.com`; undefined when nothing looks mistyped. */
export function suggestEmail(address: string): string | undefined {
  const trimmed = address.trim();
  const at = trimmed.lastIndexOf('@');
  if (at < 0) return undefined;
  const local = trimmed.slice(0, at);
  const domain = trimmed.slice(at + 1).toLowerCase();
  if (!local || !domain || (commonDomains as readonly string[]).includes(domain)) return undefined;
  const near = commonDomains.find((common) => editDistanceUpToTwo(domain, common) === 1);
  return near ? `${local}@${near}` : undefined;
}
