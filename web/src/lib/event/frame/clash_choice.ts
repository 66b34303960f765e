// How a clash question tells its choices apart: when each version was typed and where.

import type { Message } from '../event_contract';

// The device of an entry id ("{device}/{sequence}").
export function deviceOfEntry(id: string): string {
  const slash = id.indexOf('/');
  return slash < 0 ? id : id.slice(0, slash);
}

// A device id is "{account or local}.{random}": the account part names whose devices they are.
function accountPart(device: string): string {
  const dot = device.indexOf('.');
  return dot < 0 ? device : device.slice(0, dot);
}

function randomPart(device: string): string {
  return device.slice(device.lastIndexOf('.') + 1);
}

// Where a version came from, seen from `thisDevice`: this laptop, another of the same account's
// tabs or devices, or someone else's device named by a few characters of its random part.
export function originOf(entryDevice: string, thisDevice: string): Message {
  if (entryDevice === thisDevice) return { key: 'typed_on_this_170baf' };
  if (accountPart(entryDevice) === accountPart(thisDevice)) return { key: 'typed_in_another_ed8108' };
  return { key: 'from_another_device_2e070a', values: { value1: randomPart(entryDevice).slice(0, 4) } };
}

// The entry's time as hours and minutes, two digits each, in the page's language; empty when the
// time does not read.
export function timeOf(at: string, locale: string, timeZone?: string): string {
  const when = new Date(at);
  if (Number.isNaN(when.getTime())) return '';
  return new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit', hourCycle: 'h23', timeZone }).format(when);
}
