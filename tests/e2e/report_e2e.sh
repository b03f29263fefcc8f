#!/usr/bin/env bash
# Reports of a saved project. Report > Options > Destination > Disk, then the risk report:
# "report.asc" holds the company heading centred, the column heading, a line per task, each
# ended by CR LF, and a form feed, in code page 437. Then the print queue: Activate, the
# dependency and the task schedule reports queued, Print with the printer as the destination:
# the spooler (a fake lp, alone on PATH) receives two jobs, in that order, in UTF-8, and
# "queu.rpt" is left empty. With no lp on PATH a report shows "Printer error." and the program
# goes on.
source "$QV_E2E_LIB"
export LC_ALL=C  # the report's bytes are counted as bytes

# The company name with a code page 437 letter (130, e acute).
printf 'Caf\202 Quorvan\0' | dd of="$QV_WORK/xxxx0001" bs=1 seek=0 conv=notrunc status=none

mkdir -p "$QV_WORK/bin" "$QV_WORK/jobs"
cat >"$QV_WORK/bin/lp" <<LP
#!/bin/sh
PATH=/usr/bin:/bin
n=\$(ls "$QV_WORK/jobs" | wc -l)
cat > "$QV_WORK/jobs/.part" && mv "$QV_WORK/jobs/.part" "$QV_WORK/jobs/job\$((n + 1))"
echo "request id is fake-\$n"
LP
chmod +x "$QV_WORK/bin/lp"

# A text field of task i's record in apollo.ttt, up to its terminator: its offset in the record.
text_field() { dd if="$QV_WORK/apollo.ttt" bs=1 skip=$(($1 * 277 + $2)) count=21 status=none | tr '\0' '\n' | head -n 1; }

# The risk line of task i, from its record in apollo.ttt: WBS number, name, the eight ratings.
risk_line() {
  local i=$1 wbs name r args=()
  wbs=$(text_field "$i" 24)
  name=$(text_field "$i" 3)
  args=(4 "$wbs" 25 "$name")
  local col=46
  for r in $(od -An -tu1 -j $((i * 277 + 269)) -N 8 "$QV_WORK/apollo.ttt"); do
    args+=("$col" "$(printf '%-2d' "$r")")
    col=$((col + 4))
  done
  qv_report_line "${args[@]}"
}

qv_start_at_main_menu "env PATH=$QV_WORK/bin"

# Project apollo: the project row and one task.
qv_new_project apollo
qv_insert_task
qv_add_tasks Design/hardware
qv_leave_plan_screen
qv_save_project apollo

# Reports to the disk file, then the risk report.
qv_reports_to_disk
qv_keys F2 R R
qv_wait 'Enter Project Name'
qv_expect_at 12 26 'apollo'
qv_keys Enter
qv_wait_report_pages 1
{
  qv_report_heading 34 $'Caf\202 Quorvan'
  qv_report_line 4 'WBS Number' 25 Name 46 NLF 50 NCF 54 NR 58 TLF 62 TCF 66 TR 70 CR 74 TOT
  risk_line 0
  risk_line 1
  printf '\f'
} >"$QV_WORK/expected.asc"
cmp "$QV_WORK/expected.asc" "$QV_WORK/report.asc" || qv_fail "report.asc is not the risk report"

# The queue: two requests, printed on the printer as two jobs.
qv_keys O P A
qv_wait 'Clear existing queue\? \(y/n\)'
qv_keys Enter
qv_wait 'Print queue now active\.'
qv_keys Enter
qv_wait_gone 'Print queue now active'
qv_keys F2 R D
qv_wait 'Enter Project Name'
qv_keys Enter
qv_wait_gone 'Enter Project Name'
qv_keys S T
qv_wait 'Enter Project Name'
qv_keys Enter
qv_wait_gone 'Enter Project Name'
[ "$(cat "$QV_WORK/queu.rpt")" = "$(printf 'dep_def_report\napollo\ntask_schedule_report\napollo')" ] ||
  qv_fail "queu.rpt holds: $(cat "$QV_WORK/queu.rpt")"
[ -z "$(ls "$QV_WORK/jobs")" ] || qv_fail "a queued report was printed"

qv_keys F2 R O D P
qv_wait 'Printing to lpt1:'
qv_keys Enter
qv_wait_gone 'Printing to lpt1:'
qv_keys Escape P P
qv_wait 'Output to: PRINTER'
qv_keys Enter
end=$((SECONDS + 10))
until [ -f "$QV_WORK/jobs/job2" ] || [ $SECONDS -gt $end ]; do sleep 0.05; done
[ "$(ls "$QV_WORK/jobs" | wc -l)" -eq 2 ] || qv_fail "the spooler received: $(ls "$QV_WORK/jobs")"
qv_wait '^Activate  Print  Deactivate'
for job in job1 job2; do
  iconv -f UTF-8 -t UTF-32 "$QV_WORK/jobs/$job" >/dev/null || qv_fail "$job is not UTF-8"
  grep -q $'Caf\303\251 Quorvan' "$QV_WORK/jobs/$job" || qv_fail "$job lacks the company name in UTF-8"
done
grep -q 'Task R    %' "$QV_WORK/jobs/job1" || qv_fail "the first job is not the dependency report"
grep -q 'S-Date      E-Date' "$QV_WORK/jobs/job2" || qv_fail "the second job is not the schedule report"
[ -f "$QV_WORK/queu.rpt" ] && [ ! -s "$QV_WORK/queu.rpt" ] || qv_fail "queu.rpt is not empty"

# No lp on PATH: the report says so and the program goes on.
rm "$QV_WORK/bin/lp"
qv_keys D
qv_wait 'Print queu deactivated\.'
qv_keys Enter
qv_wait_gone 'Print queu deactivated'
qv_keys F2 R R
qv_wait 'Enter Project Name'
qv_keys Enter
qv_wait 'Printer error\.'
qv_keys Enter
qv_wait_gone 'Printer error\.'
qv_wait '^WBS  Cost  Dependencies'
[ "$(ls "$QV_WORK/jobs" | wc -l)" -eq 2 ] || qv_fail "a job reached the spooler"
qv_quit F2 q
qv_pass
