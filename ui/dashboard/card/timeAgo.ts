/**
 * Elapsed time in its largest whole unit: "59s", "1m", "23h", "29d", "12mo". A time that
 * cannot be read shows nothing; one slightly ahead of this clock shows "0s".
 */
export function timeAgo(time: string | number | Date, now: number = Date.now()): string {
  const elapsed = now - new Date(time).getTime();
  if (Number.isNaN(elapsed)) return '';
  const seconds = Math.max(0, Math.floor(elapsed / 1000));
  if (seconds < 60) return `${seconds}s`;
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return `${minutes}m`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours}h`;
  const days = Math.floor(hours / 24);
  if (days < 30) return `${days}d`;
  return `${Math.floor(days / 30)}mo`;
}
