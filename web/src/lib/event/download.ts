// The event's downloads: offered under the event's own name (the slug of its English title), as a
// file in the desktop window's save dialogue or a browser's download.
import { inDesktopWindow, invoke } from '$lib/bridge';
import { englishTitle, slugify, type EventDetails } from '$lib/i18n';

export interface Download {
  extension: 'csv' | 'xml';
  type: string; // the media type
  text: string;
}

export const downloadTypes = { csv: 'text/csv', xml: 'application/xml' } as const;

export function downloadName(event: EventDetails, extension: string): string {
  return `${slugify(englishTitle(event))}.${extension}`;
}

// Answers whether the file was offered (false: the organiser cancelled the window's dialogue).
// Throws when the window could not write the file chosen.
export async function offerDownload(name: string, file: Download, title: string): Promise<boolean> {
  if (inDesktopWindow()) return (await invoke('window_save', { name, text: file.text, title })).saved;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([file.text], { type: file.type }));
  link.download = name;
  link.style.display = 'none';
  document.body.append(link);
  try {
    link.click();
  } finally {
    link.remove();
    // Released once the click has handed the file to the browser.
    const address = link.href;
    setTimeout(() => URL.revokeObjectURL(address), 0);
  }
  return true;
}
