// Writes the FIT fixtures of the watch-file tests with the watch maker's own
// encoder (npm package @garmin/fitsdk), and fit_fixtures.json: what went into
// each file, for the tests to compare the decoder against.
//
//   cd tests/watchfiles/watch && mkdir -p sdk && cd sdk && npm install @garmin/fitsdk
//   cd .. && node make_fit_fixtures.mjs
//
// The .fit files and the JSON are committed, so the tests need no network.
import * as fs from "fs";
import * as path from "path";
import { fileURLToPath } from "url";

const here = path.dirname(fileURLToPath(import.meta.url));
const sdk = await import(path.join(here, "sdk/node_modules/@garmin/fitsdk/src/index.js"));
const { Encoder, Profile } = sdk;

const FIT_EPOCH = Date.UTC(1989, 11, 31) / 1000;
const fitSeconds = (date) => Math.round(date.getTime() / 1000) - FIT_EPOCH;
const at = (start, seconds) => new Date(start.getTime() + seconds * 1000);

const device = { manufacturer: "development", product: 1, productName: "Kestrun Test Watch" };

// A developer field on the records: the decoder must step over it.
const developerDataIdMesg = {
    mesgNum: Profile.MesgNum.DEVELOPER_DATA_ID,
    applicationId: Array(16).fill(7),
    developerDataIndex: 0,
    applicationVersion: 1,
};
const fieldDescriptionMesg = {
    mesgNum: Profile.MesgNum.FIELD_DESCRIPTION,
    developerDataIndex: 0,
    fieldDefinitionNumber: 0,
    fitBaseTypeId: "uint16",
    fieldName: "Power",
    units: "watts",
    nativeMesgNum: Profile.MesgNum.RECORD,
};

// One activity: sessions of { sport, start, utcOffset, laps: [{ meters,
// timer, pauses: [[atSecondOfLap, seconds]] }], heart, ascent, temperature }.
function encode(sessions, { utcOffset, developer = false }) {
    const encoder = new Encoder(developer
        ? { fieldDescriptions: { 0: { developerDataIdMesg, fieldDescriptionMesg } } }
        : {});
    const first = sessions[0].start;
    encoder.onMesg(Profile.MesgNum.FILE_ID, { type: "activity", timeCreated: first, ...device, serialNumber: 1234 });
    encoder.onMesg(Profile.MesgNum.DEVICE_INFO, { timestamp: first, deviceIndex: "creator", ...device, softwareVersion: 1.5 });
    if (developer) {
        encoder.writeMesg(developerDataIdMesg);
        encoder.writeMesg(fieldDescriptionMesg);
    }
    const expected = [];
    let clock = first;
    for (const s of sessions) {
        const start = s.start;
        encoder.onMesg(Profile.MesgNum.EVENT, { timestamp: start, event: "timer", eventType: "start", eventGroup: 0 });
        let lapStart = start;
        let meters = 0;
        let timer = 0;
        const laps = [];
        const lapMesgs = [];
        for (const lap of s.laps) {
            // Records every 10 s of running time; a pause stops the timer.
            let t = lapStart;
            let lapTimer = 0;
            let lapMeters = 0;
            const pauses = [...(lap.pauses ?? [])];
            const speed = lap.meters / lap.timer;
            while (lapTimer < lap.timer) {
                if (pauses.length && lapTimer >= pauses[0][0]) {
                    const [, seconds] = pauses.shift();
                    encoder.onMesg(Profile.MesgNum.EVENT, { timestamp: t, event: "timer", eventType: "stopAll", eventGroup: 0 });
                    t = at(t, seconds);
                    encoder.onMesg(Profile.MesgNum.EVENT, { timestamp: t, event: "timer", eventType: "start", eventGroup: 0 });
                }
                const step = Math.min(10, lap.timer - lapTimer);
                t = at(t, step);
                lapTimer += step;
                lapMeters = speed * lapTimer;
                const record = {
                    timestamp: t,
                    distance: meters + lapMeters,
                    positionLat: Math.round((40 + (meters + lapMeters) / 111195) * 2 ** 31 / 180),
                    positionLong: Math.round(-74 * 2 ** 31 / 180),
                    enhancedAltitude: 10 + lapTimer / 100,
                    heartRate: 120 + Math.round(lapTimer / 10) % 50,
                };
                if (developer) record.developerFields = { 0: 250 };
                encoder.onMesg(Profile.MesgNum.RECORD, record);
            }
            const elapsed = (t.getTime() - lapStart.getTime()) / 1000;
            lapMesgs.push({
                timestamp: t, startTime: lapStart, totalElapsedTime: elapsed,
                totalTimerTime: lap.timer, totalDistance: lap.meters, event: "lap", eventType: "stop",
                sport: s.sport,
            });
            laps.push({ meters: lap.meters, timerSeconds: lap.timer, elapsedSeconds: elapsed });
            meters += lap.meters;
            timer += lap.timer;
            lapStart = t;
        }
        encoder.onMesg(Profile.MesgNum.EVENT, { timestamp: lapStart, event: "timer", eventType: "stopAll", eventGroup: 0 });
        for (const l of lapMesgs) encoder.onMesg(Profile.MesgNum.LAP, l);
        const elapsed = (lapStart.getTime() - start.getTime()) / 1000;
        encoder.onMesg(Profile.MesgNum.SESSION, {
            timestamp: lapStart, startTime: start, sport: s.sport, subSport: "generic",
            totalElapsedTime: elapsed, totalTimerTime: timer, totalDistance: meters,
            avgHeartRate: s.heart[0], maxHeartRate: s.heart[1], totalAscent: s.ascent,
            avgTemperature: s.temperature, firstLapIndex: expected.reduce((n, e) => n + e.laps.length, 0),
            numLaps: laps.length, event: "session", eventType: "stop",
        });
        expected.push({
            sport: s.sport, startUtc: start.toISOString().replace(".000Z", "Z"), utcOffsetSeconds: utcOffset,
            meters, timerSeconds: timer, elapsedSeconds: elapsed, laps,
            averageHeartRate: s.heart[0], maxHeartRate: s.heart[1], ascentMeters: s.ascent,
            averageTemperatureC: s.temperature, device: "development Kestrun Test Watch",
        });
        clock = lapStart;
    }
    encoder.onMesg(Profile.MesgNum.ACTIVITY, {
        timestamp: clock, localTimestamp: fitSeconds(clock) + utcOffset, numSessions: sessions.length,
        totalTimerTime: expected.reduce((n, e) => n + e.timerSeconds, 0), type: "manual",
        event: "activity", eventType: "stop",
    });
    return { bytes: encoder.close(), activities: expected };
}

const fixtures = {};
function save(name, bytes, expected) {
    fs.writeFileSync(path.join(here, name), bytes);
    fixtures[name] = expected;
}

const run = (start, laps, more = {}) => ({
    sport: "running", start, laps, heart: [150, 171], ascent: 12, temperature: 18, ...more,
});

// Three laps, the last one short; New York summer time.
const laps = encode([run(new Date(Date.UTC(2024, 4, 4, 8, 0, 0)), [
    { meters: 1000, timer: 300 }, { meters: 1000, timer: 295 }, { meters: 400, timer: 118.5 },
])], { utcOffset: -4 * 3600, developer: true });
save("laps.fit", laps.bytes, { activities: laps.activities });

// Stopped for two minutes in the middle of the second lap.
const pause = encode([run(new Date(Date.UTC(2024, 4, 4, 8, 0, 0)), [
    { meters: 1000, timer: 300 }, { meters: 1000, timer: 300, pauses: [[150, 120]] },
])], { utcOffset: -4 * 3600 });
save("pause.fit", pause.bytes, { activities: pause.activities, movingSeconds: 600 });

// 23:30 on 31 December in New York is 04:30 on 1 January in UTC.
const midnight = encode([run(new Date(Date.UTC(2024, 0, 1, 4, 30, 0)), [
    { meters: 5000, timer: 1800 },
], { ascent: 0, temperature: -3 })], { utcOffset: -5 * 3600 });
save("midnight.fit", midnight.bytes, { activities: midnight.activities });

// A run, then a ride.
const multi = encode([
    run(new Date(Date.UTC(2024, 5, 1, 7, 0, 0)), [{ meters: 5000, timer: 1500 }]),
    { sport: "cycling", start: new Date(Date.UTC(2024, 5, 1, 7, 30, 0)), laps: [
        { meters: 15000, timer: 1800 }, { meters: 15000, timer: 1800 }],
      heart: [135, 160], ascent: 210, temperature: 22 },
], { utcOffset: -4 * 3600 });
save("multisport.fit", multi.bytes, { activities: multi.activities });

// The file's own checksum spoiled.
const badCrc = Uint8Array.from(midnight.bytes);
badCrc[badCrc.length - 1] ^= 0x5a;
save("badcrc.fit", badCrc, { activities: [], error: "damaged: checksum does not match" });

// Cut short in the middle of the records.
const cut = laps.bytes.length - 1500;
save("truncated.fit", laps.bytes.slice(0, cut), {
    activities: [], error: `cut short at byte ${cut.toLocaleString("en-US")}`,
});

fs.writeFileSync(path.join(here, "fit_fixtures.json"), JSON.stringify(fixtures, null, 2) + "\n");
console.log(Object.entries(fixtures).map(([n]) => `${n}: ${fs.statSync(path.join(here, n)).size} bytes`).join("\n"));
