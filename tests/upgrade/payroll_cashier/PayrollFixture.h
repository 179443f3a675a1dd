// A target made from a sample for the payroll step, with the base rows the
// step reads seeded (see PayrollBaseSeed.h) and the data-type asker reset
// after each test.
#pragma once

#include <QListWidget>
#include <QTest>

#include "controls/zqbutton.h"
#include "dialogs/DialogScript.h"
#include "dialogs/frmDataType.h"
#include "dialogs/frmPApointDataType.h"
#include "kit/UpgradeStepFixture.h"
#include "PayrollBaseSeed.h"
#include "upgrade/payroll_cashier/PayrollDataTypeAsker.h"
#include "upgrade/payroll_cashier/clsEboPa.h"

// The operator's answer to the data-type dialog: every item typed with the
// picker's entry `entry` at once through the batch edit, then OK.
inline void TypeEveryItemAtOnce(DialogScript &script, int entry) {
    script.add<frmPApointDataType>([](frmPApointDataType &dialog) {
        QTest::mouseClick(dialog.cmdBatedit(), Qt::LeftButton);
        QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
    });
    script.add<frmDataType>([entry](frmDataType &picker) {
        picker.listEntry()->item(entry)->setSelected(true);
        QTest::mouseClick(picker.cmdOK(), Qt::LeftButton);
    });
}

class PayrollFixture : public UpgradeStepFixture {
protected:
    void TearDown() override {
        SetPayrollDataTypeAsker(nullptr);
        UpgradeStepFixture::TearDown();
    }

    // Creates the target and seeds the base rows.
    void createSeeded(const QString &sample) {
        createFrom(sample);
        ASSERT_EQ(targetRun(PayrollBaseSeedSql()), QString());
    }

    // The detail rows of the last log entry, cells joined by tabs.
    QStringList lastDetail(int columns) {
        const QString link = server
                                 .rows(QStringLiteral("AcctCtl"),
                                       QStringLiteral("select top 1 FLink from AIS_UpgradeLog_Main order by FID desc"))
                                 .value(0);
        QStringList cells;
        for (int i = 1; i <= columns; ++i) cells << QStringLiteral("F%1").arg(i);
        return server.rows(QStringLiteral("AcctCtl"), QStringLiteral("select ") + cells.join(',') +
                                                          QStringLiteral(" from [") + link +
                                                          QStringLiteral("] order by FID"));
    }

    int checkPayroll() {
        clsEboPa step;
        return check(step);
    }
    int upgradePayroll() {
        clsEboPa step;
        return upgrade(step);
    }
};
