// How long ago a machine was last heard, in the page's language: seconds below a minute, with
// the natural wording the browser offers ("now", "5 seconds ago"), then whole minutes.

export function lastHeardText(locale: string, clock: number, heard: number): string {
  const seconds = Math.max(0, Math.round((clock - heard) / 1000));
  const format = new Intl.RelativeTimeFormat(locale, { numeric: 'auto' });
  if (seconds < 60) return format.format(-seconds, 'second');
  return format.format(-Math.round(seconds / 60), 'minute');
}
