// The payroll category and the payroll copies of the base data's
// departments, employee groups, duties, degrees and employees.
#include "upgrade/payroll_cashier/clsEboPa.h"

#include "foundation/Globals.h"
#include "foundation/SqlText.h"
#include "upgrade/payroll_cashier/PayrollSession.h"

namespace {

// The employee groups (list type 30), numbered by the table itself.
const char *const kEmpGroups = R"(declare @FNumber nvarchar(80)
declare @FName VARCHAR(80)
declare EmpGroup_Cursor cursor for select FID,FName from t_SubMessage where FInterID>0 and FDeleted=0 and FTypeID=30
open EmpGroup_Cursor
fetch next from EmpGroup_Cursor into @FNumber,@FName
while @@fetch_status=0
begin
insert into t_PA_ItemRef(FType,FNumber,FName) values(90,@FNumber,@FName)
fetch next from EmpGroup_Cursor into @FNumber,@FName
end
close EmpGroup_Cursor
deallocate EmpGroup_Cursor
)";

// Every employee of the base data filed under the one pay category.
const char *const kEmployeesInCategory = R"(declare @FItemID VARCHAR(80)
declare Emp_Cursor cursor for select FitemID from t_Emp
open Emp_Cursor
fetch next from Emp_Cursor into @FItemID
while @@fetch_status=0
begin
insert into t_Pa_Itemclsv(FClsId,FItemClassID,FItemID,FIsDelete) values(1,3,@FItemID,0)
fetch next from Emp_Cursor into @FItemID
end
close Emp_Cursor
deallocate Emp_Cursor
)";

// The list rows of t_SubMessage of one type (FTypeID), inserted into
// t_PA_ItemRef as type FType with numbers that follow the largest one
// present (the table numbers the rows itself otherwise, so the explicit
// values need IDENTITY_INSERT).
const char *const kNumberedList = R"(declare @FItemRefID int
declare @FNumber nvarchar(80)
declare @FName VARCHAR(80)
select @FItemRefID=isnull(max(FItemRefID),0)+1 from t_PA_ItemRef
set identity_insert t_PA_ItemRef on
declare {cursor} cursor for select FID,FName from t_SubMessage where FInterID>0 and FDeleted=0 and FTypeID={FTypeID}
open {cursor}
fetch next from {cursor} into @FNumber,@FName
while @@fetch_status=0
begin
insert into t_PA_ItemRef(FItemRefID,FType,FNumber,FName) values(@FItemRefID,{FType},@FNumber,@FName)
set @FItemRefID=@FItemRefID+1
fetch next from {cursor} into @FNumber,@FName
end
close {cursor}
deallocate {cursor}
set identity_insert t_PA_ItemRef off
)";

// Fills kNumberedList for one list: the cursor name goes in as raw text, so it must be a bare
// identifier, and the two types go in as numbers. For example ("Duty_Cursor", 29, 101) copies the
// live t_SubMessage rows of type 29 into t_PA_ItemRef as type 101; with a largest FItemRefID of 12
// and three such rows, they get 13, 14 and 15.
QString numberedListBatch(const QString &cursor, int subMessageType, int refType) {
    return SqlText(SqlBatch(kNumberedList))
        .raw(QStringLiteral("cursor"), cursor)
        .arg(QStringLiteral("FTypeID"), subMessageType)
        .arg(QStringLiteral("FType"), refType)
        .str();
}

}  // namespace

// Inserts the single pay category, FClsID 1, that the department and employee phases file their
// items under; its name is the source edition followed by "升级专用", and its year and period are the
// source's current ones.
int clsEboPa::UpgradePayCategory(StepKit &kit) {
    return RunPayrollPhase(kit, QStringLiteral("工资类别"), [](PayrollSession &session) {
        session.execute(SqlText(QStringLiteral("insert T_PA_pama(FClsID,FClsName,FMulti,FCurrencyID,FIsBank,FIsTax,"
                                               "FIsZero,FInteger,FYear,FPeriod,FPutNO) "
                                               "values(1,{FClsName},0,1,0,0,0,NULL,{FYear},{FPeriod},1)"))
                            .text(QStringLiteral("FClsName"), g_SourceEdition + QStringLiteral("升级专用"))
                            .arg(QStringLiteral("FYear"), int(g_SourceCurrYear))
                            .arg(QStringLiteral("FPeriod"), int(g_SourceCurrPeriod))
                            .str());
        return 0;
    });
}

// Copies the departments (item class 2) into the payroll tables; the NOT IN checks on FNumber
// leave out departments already present in t_PA_Item and t_PA_Department.
int clsEboPa::UpgradePayDepartments(StepKit &kit) {
    return RunPayrollPhase(kit, QStringLiteral("部门"), [](PayrollSession &session) {
        session.execute(QStringLiteral(
            "insert into t_PA_Item(FItemid,FItemClassID,FParentID,FLevel,FName,FNumber,FDetail) "
            "select FItemid,FItemClassID,FParentID,FLevel,FName,FNumber,FDetail from t_Item "
            "where FItemClassID=2 and FNumber not in (select FNumber from t_PA_Item where FItemClassID=2)"));
        // Files every row then in t_PA_Item, whatever its class, under category 1.
        session.execute(QStringLiteral("insert into t_pa_ItemClsV(FClsID,FItemClassID,FItemID) "
                                       "select 1,FItemClassID,FItemid from t_PA_Item"));
        session.execute(
            QStringLiteral("insert into t_PA_Department(FItemid) select FItemid from t_Item "
                           "where FItemClassID=2 and FNumber not in (select FNumber from t_PA_Department)"));
        // The right join keeps every payroll department: one with no t_Department row of its
        // FItemID gets a null memory code.
        session.execute(QStringLiteral("update t_PA_Department set FDepMemoryCode=t_Department.Fhelpcode "
                                       "from t_Department right join t_PA_Department on  "
                                       "t_Department.FItemID =t_PA_Department.FItemID"));
        return 0;
    });
}

// Must run before UpgradePayEmployees: its last update finds an employee's group among the type 90
// rows by the list row's FID, and leaves FEmpGroupID null where none matches.
int clsEboPa::UpgradePayEmpGroups(StepKit &kit) {
    return RunPayrollPhase(kit, QStringLiteral("职员类别"), [](PayrollSession &session) {
        session.execute(SqlBatch(kEmpGroups));
        return 0;
    });
}

int clsEboPa::UpgradePayEmployees(StepKit &kit) {
    return RunPayrollPhase(kit, QStringLiteral("职员"), [](PayrollSession &session) {
        // Employees (item class 3) not yet present by number or by id, each as a detail item on
        // level 1, with a missing parent read as 0.
        session.execute(
            QStringLiteral("insert into t_PA_Item(FItemid,FItemClassID,FParentID,FLevel,FName,FNumber,FDetail) "
                           "select FItemid,3,isnull(FParentID,0),1,FName,FNumber,1 from t_Item where FItemClassID=3 "
                           "and FNumber not in (select FNumber from t_PA_Item where FItemClassID=3) "
                           "and FItemid not in (select FItemid from t_PA_Item where FItemClassID=3)"));
        session.execute(QStringLiteral("insert into t_PA_Personal(FItemid) select FItemid from t_Item "
                                       "where FItemClassID=3 and FNumber not in (select FNumber from t_PA_Personal)"));
        // Every t_Emp row goes under category 1, the one UpgradePayCategory inserts.
        session.execute(SqlBatch(kEmployeesInCategory));
        // Duties (list 29) and degrees (list 23) become ref types 101 and 102, each batch under
        // its own cursor name.
        session.execute(numberedListBatch(QStringLiteral("Duty_Cursor"), 29, 101));
        session.execute(numberedListBatch(QStringLiteral("Degree_Cursor"), 23, 102));
        // Fills each payroll employee from t_emp. Every lookup is a left join, so a missing one
        // gives null: gender is the name of list 102's row, the group is the ref id found above,
        // and the department is 0 unless it is a live detail department. Duty and degree are
        // stored as list names, not as the ref rows just numbered.
        session.execute(QStringLiteral(
            "update t_PA_Personal set FGender=g.FName,FEmpGroupID=r.FItemRefID,FItemDepID=isnull(d.FItemID,0),"
            "Fduty=du.FName,FDegree=dg.FName,FBirthday=a.FBirthday,FBankAccount=a.FBankAccount,"
            "FLeaveDate=a.FLeaveDate,FHireDate=a.FHireDate,FAddress=a.FAddress,Fidcardid=a.FID,FPhone=a.FPhone,"
            "Fhandsetcode=a.FSMSPhoneNumber "
            "from  t_emp a left  join t_PA_Personal j on j.FitemID=a.FitemID "
            "left join t_SubMessage g on g.FInterID=a.FGender and g.FTypeID=102 "
            "left join t_SubMessage s on s.FInterID=a.Fempgroup and s.FInterID>0 and s.FDeleted=0 and s.FTypeID=30 "
            "left join t_PA_ItemRef r on r.FType=90 and r.FNumber=s.FID "
            "left join t_Item d on d.FItemID=a.FDepartmentID and d.FDeleted=0 and d.FItemID>0 and d.FDetail>0 "
            "and d.FItemclassID=2 "
            "left join t_SubMessage du on du.FInterID=a.Fduty and du.FInterID>0 and du.FTypeID=29 and du.FDeleted=0 "
            "left join t_SubMessage dg on dg.FInterID=a.FDegree and dg.FInterID>0 and dg.FTypeID=23 "
            "and dg.FDeleted=0"));
        return 0;
    });
}
