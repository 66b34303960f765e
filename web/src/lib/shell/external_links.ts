// Links that leave the pages. Inside the desktop window a followed link would replace the app
// with someone else's page and no way back, so every link to another origin is handed to the
// system's browser instead.

// The address to open outside, or null when the link stays within the pages. Origins are
// compared by scheme and host because the window's own scheme has no web origin.
export function externalAddress(href: string, pageHref: string): string | null {
  let target: URL;
  let page: URL;
  try {
    page = new URL(pageHref);
    target = new URL(href, page);
  } catch {
    return null;
  }
  if (target.protocol === page.protocol && target.host === page.host) return null;
  return target.href;
}

interface ClickLike {
  defaultPrevented: boolean;
  target: EventTarget | null;
  preventDefault(): void;
}

// Stops a click on a link to another origin and opens its address with `open`. A link that
// downloads (an export the page made) is not a navigation and is left alone, as is a click
// a page has already handled.
export function interceptExternalClick(event: ClickLike, pageHref: string, open: (address: string) => unknown): boolean {
  if (event.defaultPrevented) return false;
  const start = event.target as { closest?: (selector: string) => Element | null } | null;
  const link = start && typeof start.closest === 'function' ? start.closest('a[href]') : null;
  if (!link || link.hasAttribute('download')) return false;
  const address = externalAddress(link.getAttribute('href') ?? '', pageHref);
  if (address === null) return false;
  event.preventDefault();
  open(address);
  return true;
}
