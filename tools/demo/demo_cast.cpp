#include "demo/demo_cast.h"

// Numbers the messages and calls use are typed as plain digits (or with
// no-break spaces, which the phone's own lookup ignores), so they name their
// conversation; "+86 ..." numbers with ordinary spaces stay unmatched, as
// they do on a real phone.
const std::vector<DemoPerson>& DemoPeople() {
    static const std::vector<DemoPerson> people = {
        {"伟", "张", "Zhang Wei", "13812345678", "010 6552 8890", nullptr, "星河科技", "产品经理",
         false},
        {"娜", "李", "Li Na", "13998765432", nullptr, "lina.li@163.com", nullptr, nullptr, false},
        {"芳", "王", "Wang Fang", "13600001234", nullptr, nullptr, nullptr, nullptr, false},
        {"洋", "刘", "Liu Yang", "15811112222", nullptr, "liuyang88@qq.com", "北辰律师事务所",
         "律师", false},
        {"静", "陈", "Chen Jing", "186\u00a02222\u00a03333", nullptr, nullptr, nullptr, nullptr,
         false},
        {"磊", "杨", "Yang Lei", "13733334444", nullptr, nullptr, nullptr, nullptr, false},
        {"敏", "赵", "Zhao Min", "15044445555", nullptr, "zhaomin@qq.com", nullptr, nullptr, false},
        {"丽", "黄", "Huang Li", "133\u00a05555\u00a06666", nullptr, nullptr, nullptr, nullptr,
         false},
        {"杰", "周", "Zhou Jie", "+86 135 0246 8135", nullptr, nullptr, nullptr, nullptr, true},
        {"刚", "吴", "Wu Gang", "+86 139 1357 2468", nullptr, nullptr, "顺达物流", "司机", false},
        {"强", "徐", "Xu Qiang", "+86 188 6677 8899", nullptr, nullptr, nullptr, nullptr, false},
        {"丽", "孙", "Sun Li", "+86 152 3344 5566", nullptr, "sunli_1990@126.com", nullptr, nullptr,
         true},
        {"超", "马", "Ma Chao", "13566778899", nullptr, nullptr, nullptr, nullptr, false},
        {"琳", "朱", "Zhu Lin", "+86 177 1122 3344", nullptr, nullptr, nullptr, nullptr, false},
        {"军", "胡", "Hu Jun", "15955667788", nullptr, nullptr, "平安装修", "项目经理", false},
        {"敏", "郭", "Guo Min", "+86 131 2233 4455", nullptr, nullptr, nullptr, nullptr, false},
        {"平", "何", "He Ping", "18912340000", nullptr, nullptr, nullptr, nullptr, true},
        {"晓", "林", "Lin Xiao", "+86 136 9876 5432", nullptr, "linxiao@sina.com", nullptr, nullptr,
         false},
        {"洁", "高", "Gao Jie", "17811223344", nullptr, nullptr, nullptr, nullptr, false},
        {"斌", "罗", "Luo Bin", "+86 150 1234 9876", nullptr, nullptr, nullptr, nullptr, false},
        {"Emma", "Wilson", "Wilson Emma", "+1 (415) 555-0198", nullptr, "emma.wilson@icloud.com",
         nullptr, nullptr, false},
        {"James", "Carter", "Carter James", "+14155550132", nullptr, "jcarter@example.com",
         "Carter & Sons", "Director", false},
        {"Olivia", "Brown", "Brown Olivia", "+44 20 7946 0018", nullptr,
         "olivia.brown@example.co.uk", nullptr, nullptr, true},
        {"Michael", "Lee", "Lee Michael", "+1 (646) 555-0147", nullptr, nullptr, nullptr, nullptr,
         true},
        {"Sophia", "Martin", "Martin Sophia", "+33 6 12 34 56 78", nullptr,
         "sophia.martin@gmail.com", nullptr, nullptr, false},
        {"Daniel", "Kim", "Kim Daniel", "+82 10-1234-5678", nullptr, nullptr, nullptr, nullptr,
         false},
        {"Grace", "Chen", "Chen Grace", "+852 9123 4567", nullptr, "grace.chen@outlook.com",
         nullptr, nullptr, false},
        {"David", "Smith", "Smith David", "+1 (212) 555-0176", nullptr, nullptr, nullptr, nullptr,
         false},
        {"Lucy", "Zhang", "Zhang Lucy", "13711112222", nullptr, nullptr, nullptr, nullptr, false},
        {"Tom", "Hughes", "Hughes Tom", "+61 412 345 678", nullptr, nullptr, nullptr, nullptr,
         false},
    };
    return people;
}

const std::vector<DemoHandle>& DemoHandles() {
    static const std::vector<DemoHandle> handles = {
        {"+8613812345678", "SMS", true, 44},
        {"+8613998765432", "iMessage", true, 36},
        {"+8613600001234", "SMS", true, 14},
        {"+8615811112222", "iMessage", true, 26},
        {"+8618622223333", "SMS", true, 30},
        {"+8613733334444", "SMS", true, 24},
        {"+8615044445555", "iMessage", true, 26},
        {"+8613355556666", "SMS", true, 20},
        {"emma.wilson@icloud.com", "iMessage", false, 32},
        {"+14155550132", "iMessage", false, 22},
        {"10086", "SMS", true, 18},
        {"+8617099998888", "SMS", true, 8},
    };
    return handles;
}

const std::vector<DemoCaller>& DemoCallers() {
    static const std::vector<DemoCaller> callers = {
        {"+8613812345678", "cn", 14}, {"13998765432", "cn", 10},   {"+8613600001234", "cn", 6},
        {"15811112222", "cn", 6},     {"+8618622223333", "cn", 8}, {"13733334444", "cn", 5},
        {"13566778899", "cn", 6},     {"+8615955667788", "cn", 5}, {"+8613711112222", "cn", 6},
        {"+8617099998888", "cn", 3},  {"95588", "cn", 3},          {"02162345678", "cn", 3},
        {"+14155550132", "us", 4},    {"+8618912340000", "cn", 3},
    };
    return callers;
}
